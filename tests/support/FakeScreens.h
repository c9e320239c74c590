// FakeScreens: a set of monitors for GUI tests, made by Qt's offscreen
// platform itself, so QScreen, the window system's screen events and the
// toolkit's scaling are all real.
//
// Each monitor is given in native pixels (the X server's root pixels) with
// its scale factor; the first one is the primary. Setting a new set adds,
// removes and moves monitors as a desktop would (by name), sending the same
// screen events; the destructor puts back the set that was there before.
// Only on the offscreen platform (the GUI tests' default).
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

#include <vector>

struct FakeMonitor {
  QString name;
  QRect native;
  double scale = 1;
};

class FakeScreens {
 public:
  FakeScreens() : saved_(Get()) {}
  ~FakeScreens() {
    Set(saved_);
    QCoreApplication::processEvents();
  }
  FakeScreens(const FakeScreens&) = delete;
  FakeScreens& operator=(const FakeScreens&) = delete;

  static bool Available() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

  // The monitors from now on; screen events are delivered before it returns.
  void Use(const std::vector<FakeMonitor>& monitors) {
    QJsonArray screens;
    for (const FakeMonitor& m : monitors)
      screens.append(QJsonObject{{"name", m.name},
                                 {"x", m.native.x()},
                                 {"y", m.native.y()},
                                 {"width", m.native.width()},
                                 {"height", m.native.height()},
                                 // The toolkit's scale factor follows the logical DPI.
                                 {"logicalDpi", 96 * m.scale},
                                 {"logicalBaseDpi", 96},
                                 {"dpr", 1}});
    QJsonObject config = saved_;
    config["screens"] = screens;
    Set(config);
    QCoreApplication::processEvents();
  }

  // The primary monitor as the platform starts with it: its name must stay
  // the first of every set, so the primary is moved rather than replaced.
  static QString PrimaryName() { return Get()["screens"].toArray().at(0).toObject()["name"].toString(); }

 private:
  static QPlatformNativeInterface* Native() { return QGuiApplication::platformNativeInterface(); }
  static QJsonObject Get() {
    auto get = reinterpret_cast<QJsonObject (*)(QPlatformNativeInterface*)>(
        Native()->nativeResourceForIntegration("configuration"));
    return get ? get(Native()) : QJsonObject{};
  }
  static void Set(const QJsonObject& config) {
    auto set = reinterpret_cast<void (*)(const QJsonObject&, QPlatformNativeInterface*)>(
        Native()->nativeResourceForIntegration("setConfiguration"));
    if (set) set(config, Native());
  }
  QJsonObject saved_;
};
