// TestBus: a D-Bus session bus of a test's own (dbus-daemon with its own
// configuration and socket), and the test portal service on it.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

// Starts a private dbus-daemon from a configuration written into a temporary folder, reads the
// address it prints, and runs the portal program against that address. The bus comes first and has
// to outlive the portal, which gets the address once, through its environment. Both constructors
// block for limited waits and do not throw on failure; callers learn of it through Up() and
// Ready().
class TTestBus {
 public:
  TTestBus() {
    QString config = dir_.filePath("bus.conf");
    QFile f(config);
    // Each early return leaves address_ empty, which Up() reports as false.
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(dir_.filePath("socket"))
                .toUtf8());
    // Closing flushes the text, so the daemon reads a complete configuration.
    f.close();
    // Without --nofork the daemon would leave the process that daemon_ controls, and terminate()
    // would miss it.
    daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return;
    address_ = daemon_.readLine().trimmed().toStdString();
  }
  ~TTestBus() {
    daemon_.terminate();
    daemon_.waitForFinished(3000);
  }
  const std::string& Address() const { return address_; }
  bool Up() const { return !address_.empty(); }
  QString Dir() const { return dir_.path(); }

 private:
  // Declared before daemon_, so it is destroyed after it and the socket's folder outlasts the
  // process.
  QTemporaryDir dir_;
  QProcess daemon_;
  std::string address_;
};

// The portal of tests/support/portal_service.cpp on a test bus.
class TTestPortal {
 public:
  TTestPortal(const TTestBus& bus, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus.Address()));
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(MAVISTO_PORTAL_SERVICE), args);
    // The chain stops at the first failed step; "ready" is printed only once the portal owns its
    // name.
    ready_ =
        process_.waitForStarted(5000) && process_.waitForReadyRead(5000) && process_.readLine().trimmed() == "ready";
  }
  ~TTestPortal() {
    process_.terminate();
    process_.waitForFinished(3000);
  }
  bool Ready() const { return ready_; }

 private:
  QProcess process_;
  bool ready_ = false;
};
