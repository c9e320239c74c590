// Single-instance guard: the hand-over block, and real processes of a small
// program that carries the picker's guard, window store and program lock.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/os/RegIniFile.h"
#include "platform/os/LocalChannel.h"
#include "platform/os/NamedLock.h"
#include "desktop/ProgramLock.h"
#include "platform/os/RuntimeFolder.h"
#include "desktop/ZoCCompRunOnce.h"

namespace {

using Strings = std::vector<std::string>;

// Milliseconds of the clock the helper's ticks carry.
qint64 SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TBytes BytesOf(const std::string& s) { return TBytes(s.begin(), s.end()); }

// Where the helper's first copy listens.
std::string HelperChannel() { return LocalChannelAddress(RunOnceChannelName(RunOnceInstanceName(DESKTOP_HELPER))); }

sockaddr_un HelperChannelSocket() {
  const std::string address = HelperChannel();
  sockaddr_un to{};
  to.sun_family = AF_UNIX;
  EXPECT_LT(address.size(), sizeof to.sun_path);
  std::memcpy(to.sun_path, address.data(), std::min(address.size(), sizeof to.sun_path - 1));
  return to;
}

// Descriptors a process holds open now.
qsizetype OpenDescriptors(pid_t pid) {
  return QDir(QString("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

TEST(HandOverBlock, EachArgumentAndItsZeroThenOneMoreZero) {
  struct Case {
    Strings args;
    std::string block;
    Strings delivered;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {{"/opt/mavisto"}, "/opt/mavisto\0\0"s, {"/opt/mavisto"}},
      {{"/opt/mavisto", "a", "b"}, "/opt/mavisto\0a\0b\0\0"s, {"/opt/mavisto", "a", "b"}},
      // An empty parameter ends the list: what follows is not delivered.
      {{"/opt/mavisto", "a", "", "b"}, "/opt/mavisto\0a\0\0"s, {"/opt/mavisto", "a"}},
      {{}, "\0"s, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildHandOverBlock(c.args), BytesOf(c.block));
    TBytes b = BytesOf(c.block);
    EXPECT_EQ(ReadHandOverBlock(b.data(), b.size()), c.delivered);
  }
  // A block written by another writer, with the list ended early.
  TBytes raw = BytesOf("p\0a\0\0b\0\0"s);
  EXPECT_EQ(ReadHandOverBlock(raw.data(), raw.size()), (Strings{"p", "a"}));
}

TEST(HandOverBlock, TooLongAListLeavesWholeArgumentsOff) {
  Strings args = {"/opt/mavisto", std::string(40000, 'a'), std::string(30000, 'b'), "c"};
  TBytes block = BuildHandOverBlock(args);
  EXPECT_LE(block.size(), kHandOverBlockBytes);
  EXPECT_EQ(ReadHandOverBlock(block.data(), block.size()), (Strings{"/opt/mavisto", std::string(40000, 'a')}));

  // Exactly full: 65535 bytes of strings and zeros, then the final zero.
  Strings exact = {std::string(65534, 'x')};
  EXPECT_EQ(BuildHandOverBlock(exact).size(), kHandOverBlockBytes);
  EXPECT_EQ(BuildHandOverBlock({std::string(65535, 'x')}), TBytes{0});
}

TEST(HandOverBlock, ListWithoutItsEndIsNeverReadPastTheBlock) {
  // Only the block's bytes exist: a reader that ran on would leave the buffer.
  std::vector<std::uint8_t> unended(kHandOverBlockBytes, 'x');
  EXPECT_TRUE(ReadHandOverBlock(unended.data(), unended.size()).empty());

  // Complete strings are kept, the unended tail dropped.
  std::vector<std::uint8_t> tail(kHandOverBlockBytes, 'y');
  std::memcpy(tail.data(), "path\0a\0", 7);
  EXPECT_EQ(ReadHandOverBlock(tail.data(), tail.size()), (Strings{"path", "a"}));

  // Bytes beyond 65536 are not part of the block, even when more is at hand.
  std::vector<std::uint8_t> longer(kHandOverBlockBytes + 16, 'z');
  longer[kHandOverBlockBytes] = 0;
  longer[kHandOverBlockBytes + 1] = 0;
  EXPECT_TRUE(ReadHandOverBlock(longer.data(), longer.size()).empty());
}

TEST(RunOnceNames, UpperCaseFileNameWithoutFolder) {
  EXPECT_EQ(RunOnceInstanceName("/usr/bin/mavisto"), "MAVISTO");
  EXPECT_EQ(RunOnceInstanceName("C:\\Programs\\Mavisto.exe"), "MAVISTO.EXE");
  EXPECT_EQ(RunOnceInstanceName("mavisto-1.5"), "MAVISTO-1.5");
  EXPECT_EQ(RunOnceQueryNumber("MAVISTO"), RunOnceQueryNumber("MAVISTO"));
  EXPECT_NE(RunOnceQueryNumber("MAVISTO"), RunOnceQueryNumber("OTHER"));
  EXPECT_GE(RunOnceQueryNumber("MAVISTO"), 0xC000u);
}

// ---------------------------------------------------------------- processes

// One run of the helper program, with the environment given.
class Helper {
 public:
  explicit Helper(const QProcessEnvironment& env, const QStringList& args = {}) {
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    timer_.start();
    process_.start(DESKTOP_HELPER, args);
  }
  ~Helper() {
    if (process_.state() != QProcess::NotRunning) {
      ::kill(pid_t(process_.processId()), SIGCONT);
      process_.kill();
      process_.waitForFinished(3000);
    }
  }
  // Waits for a line starting with prefix; returns it, or empty when none came.
  std::string WaitFor(const std::string& prefix, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      while (process_.canReadLine()) {
        std::string line = process_.readLine().trimmed().toStdString();
        lines_.push_back(line);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      if (t.elapsed() > ms || !process_.waitForReadyRead(int(std::max<qint64>(1, ms - t.elapsed())))) {
        if (!process_.canReadLine()) return {};
      }
    }
  }
  // Every line so far that starts with prefix.
  std::vector<std::string> Lines(const std::string& prefix) {
    while (process_.waitForReadyRead(0) || process_.canReadLine())
      while (process_.canReadLine()) lines_.push_back(process_.readLine().trimmed().toStdString());
    std::vector<std::string> out;
    for (const std::string& l : lines_)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  bool Finished(int ms = 10000) { return process_.waitForFinished(ms); }
  void Send(const std::string& line) {
    process_.write((line + "\n").c_str());
    process_.waitForBytesWritten(1000);
  }
  std::string Output() {
    std::string all;
    for (auto& l : lines_) all += l + "\n";
    return all + process_.readAllStandardOutput().toStdString();
  }
  std::string Errors() { return process_.readAllStandardError().toStdString(); }
  int ExitCode() const { return process_.exitCode(); }
  qint64 Elapsed() const { return timer_.elapsed(); }
  pid_t Pid() const { return pid_t(process_.processId()); }

 private:
  QProcess process_;
  QElapsedTimer timer_;
  std::vector<std::string> lines_;
};

// The variables of the environment that decide where the guard lives.
constexpr const char* kPlaceVariables[] = {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME", "TMPDIR"};

class Processes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid() && config_.isValid());
    for (const char* name : kPlaceVariables)
      if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    env_.insert("XDG_CONFIG_HOME", config_.path());
    UseEnvironment();
  }
  void TearDown() override {
    for (const char* name : kPlaceVariables) {
      auto it = saved_.find(name);
      if (it == saved_.end())
        qunsetenv(name);
      else
        qputenv(name, it->second);
    }
  }
  // This process looks at the same folders as its helpers.
  void UseEnvironment() {
    for (const char* name : kPlaceVariables) {
      if (env_.contains(name))
        qputenv(name, env_.value(name).toLocal8Bit());
      else
        qunsetenv(name);
    }
  }
  std::unique_ptr<Helper> StartFirst() {
    auto h = std::make_unique<Helper>(env_);
    EXPECT_NE(h->WaitFor("shown"), "") << h->Output();
    return h;
  }
  std::unique_ptr<Helper> Start(const QStringList& args = {}) { return std::make_unique<Helper>(env_, args); }
  QTemporaryDir runtime_, config_;
  QProcessEnvironment env_;
  std::map<std::string, QByteArray> saved_;
};

TEST_F(Processes, SecondStartHandsOverItsArgumentsAndEndsWithoutAWindow) {
  auto first = StartFirst();
  struct Case {
    QStringList args;
    std::string received;
  };
  const std::string path = DESKTOP_HELPER;
  const Case cases[] = {
      {{}, "other 0|" + path},
      {{"a", "b"}, "other 2|" + path + "|a|b"},
      {{"a", "", "b"}, "other 1|" + path + "|a"},
  };
  for (const Case& c : cases) {
    auto second = Start(c.args);
    ASSERT_TRUE(second->Finished());
    EXPECT_EQ(second->ExitCode(), 0);
    std::string out = second->Output();
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    EXPECT_EQ(out.find("shown"), std::string::npos) << out;
    EXPECT_EQ(first->WaitFor("other"), c.received);
  }
}

// The first copy that a second start cannot reach: one that is stopped (it
// takes the connection but never answers), and one that holds the lock
// without a channel. The second tries for as long as the channel may keep
// it out, then says so on standard error and in a message box, and ends
// with a failure; it never waits on the first for good.
TEST_F(Processes, AFirstCopyThatCannotBeReachedIsReportedNotWaitedFor) {
  const std::string path = DESKTOP_HELPER;
  auto check = [&](Helper& second) {
    ASSERT_TRUE(second.Finished(20000)) << "the second start waits on the first";
    EXPECT_NE(second.ExitCode(), 0);
    const std::string out = second.Output();
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    EXPECT_NE(out.find("message Mavisto 1.5|Mavisto 1.5 is already running but does not answer"), std::string::npos)
        << out;
    const std::string errors = second.Errors();
    EXPECT_NE(errors.find("Mavisto 1.5 is already running but does not answer"), std::string::npos) << errors;
  };
  {
    SCOPED_TRACE("a stopped first copy");
    auto first = StartFirst();
    ASSERT_EQ(::kill(first->Pid(), SIGSTOP), 0);
    auto second = Start({"x"});
    check(*second);
    ::kill(first->Pid(), SIGCONT);
    // The first never got a hand-over, and still serves the next start.
    EXPECT_EQ(first->WaitFor("other", 500), "");
    auto third = Start({"y"});
    ASSERT_TRUE(third->Finished());
    EXPECT_EQ(third->ExitCode(), 0);
    EXPECT_EQ(first->WaitFor("other"), "other 1|" + path + "|y");
    first->Send("quit");
    ASSERT_TRUE(first->Finished());
  }
  {
    SCOPED_TRACE("a first copy without a channel");
    auto lock = std::make_unique<TNamedLock>(RunOnceChannelName(RunOnceInstanceName(DESKTOP_HELPER)));
    ASSERT_TRUE(lock->Held());
    auto second = Start({"x"});
    check(*second);
    // A first copy that ends while a second start tries makes room for it.
    auto third = Start({"z"});
    QThread::msleep(500);
    lock.reset();
    EXPECT_NE(third->WaitFor("shown"), "") << third->Output() << third->Errors();
    auto fourth = Start({"w"});
    ASSERT_TRUE(fourth->Finished());
    EXPECT_EQ(fourth->ExitCode(), 0);
    EXPECT_EQ(third->WaitFor("other"), "other 1|" + path + "|w");
  }
}

// What stands at the channel's path in the private folder when the first
// copy starts (left by a crash, a tool, a user) is the first copy's to
// clear: later starts reach it. A link is removed, never followed.
TEST_F(Processes, WhateverStandsAtTheChannelPathIsClearedByTheFirstCopy) {
  const QString channel = QString::fromStdString(HelperChannel());
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString kept = elsewhere.path() + "/kept";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  auto file = [](const QString& at) {
    QFile f(at);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  const Case cases[] = {
      {"a folder with files and folders in it",
       [&] {
         ASSERT_TRUE(QDir().mkpath(channel + "/inner/deeper"));
         file(channel + "/inner/deeper/file");
         file(channel + "/file");
       }},
      {"a plain file", [&] { file(channel); }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(channel.toLocal8Bit().constData(), 0600), 0); }},
      {"a link to a folder elsewhere",
       [&] {
         ASSERT_TRUE(QDir().mkpath(elsewhere.path() + "/target"));
         file(elsewhere.path() + "/target/kept");
         ASSERT_TRUE(QFile::link(elsewhere.path() + "/target", channel));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    std::filesystem::remove_all(channel.toStdString(), ignored);  // a link itself, not what it points at
    c.make();
    auto first = StartFirst();
    struct stat st {};
    ASSERT_EQ(::lstat(channel.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << std::oct << st.st_mode;
    auto second = Start({"x"});
    ASSERT_TRUE(second->Finished());
    EXPECT_EQ(second->ExitCode(), 0);
    EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|x");
    first->Send("quit");
    ASSERT_TRUE(first->Finished());
  }
  EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/target/kept")) << "the link was followed";
}

// Connections of the same user that fill the channel and say nothing keep a
// second start out only until the channel closes them: it gets through.
TEST_F(Processes, IdleConnectionsThatFillTheChannelDelayASecondStartButDoNotLoseIt) {
  auto first = StartFirst();
  auto descriptors = [&] { return OpenDescriptors(first->Pid()); };
  const qsizetype baseline = descriptors();
  const sockaddr_un to = HelperChannelSocket();
  std::vector<int> idle;
  for (int i = 0; i < kChannelMaxConnections; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    idle.push_back(fd);
  }
  // The first copy has taken them all.
  QElapsedTimer taken;
  taken.start();
  while (descriptors() < baseline + kChannelMaxConnections && taken.elapsed() < 5000) QThread::msleep(5);
  ASSERT_GE(descriptors(), baseline + kChannelMaxConnections);

  auto second = Start({"x"});
  ASSERT_TRUE(second->Finished());
  EXPECT_EQ(second->ExitCode(), 0) << second->Output() << second->Errors();
  EXPECT_EQ(second->Output().find("message"), std::string::npos) << second->Output();
  EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|x");
  for (int fd : idle) close(fd);
}

TEST_F(Processes, ChannelIsForTheSameUserAndRefusesOversizedBlocks) {
  auto first = StartFirst();
  QString address = QString::fromStdString(HelperChannel());
  QFileInfo socket(address);
  ASSERT_TRUE(socket.exists()) << address.toStdString();
  EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
  EXPECT_EQ(socket.ownerId(), ::getuid());

  auto frame = [](std::uint32_t length, const QByteArray& body) {
    QByteArray f;
    for (int i = 0; i < 4; ++i) f.append(char((length >> (8 * i)) & 0xFF));
    return f + body;
  };
  {
    // Announcing more than a block: the connection is dropped unread.
    QLocalSocket s;
    s.connectToServer(address);
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write(frame(1 + 70000, QByteArray(1, 'D')));
    s.waitForBytesWritten(1000);
    EXPECT_TRUE(s.state() == QLocalSocket::UnconnectedState || s.waitForDisconnected(3000));
  }
  {
    // A full block whose list never ends: nothing past it is read.
    QLocalSocket s;
    s.connectToServer(address);
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write(frame(1 + 65536, QByteArray(1, 'D') + QByteArray(65536, 'x')));
    ASSERT_TRUE(s.waitForBytesWritten(3000));
    ASSERT_TRUE(s.waitForReadyRead(3000));
  }
  EXPECT_EQ(first->WaitFor("other"), "other 0|");
  // Still serving properly.
  auto second = Start({"z"});
  ASSERT_TRUE(second->Finished());
  EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|z");
}

TEST_F(Processes, ProgramLockIsHeldWhileTheProgramRuns) {
  {
    auto first = StartFirst();
    TNamedLock probe(kProgramLockName);
    EXPECT_FALSE(probe.Held());
    EXPECT_TRUE(probe.Taken());
    first->Send("quit");
    ASSERT_TRUE(first->Finished());
  }
  TNamedLock after(kProgramLockName);
  EXPECT_TRUE(after.Held());
}

// Anyone may make folders in /tmp first, and a session may hand over a
// runtime folder that is not fit: the guard then lives in a private folder
// of the user's own cache, and still keeps the program to one copy.
TEST_F(Processes, GuardHoldsWhereTheRuntimeFolderIsPlantedOrUnfit) {
  constexpr uid_t kOther = 40002;  // someone else, made up for the test
  const passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  const QString userName = QString::fromLocal8Bit(me->pw_name);
  struct Case {
    const char* what;
    bool needsRoot;  // a folder of another user
    std::function<void(QProcessEnvironment&, const QString& base)> make;
  };
  auto folder = [](const QString& path, mode_t mode, uid_t owner) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), mode), 0);
    if (owner != geteuid()) {
      ASSERT_EQ(chown(path.toLocal8Bit().constData(), owner, owner), 0);
    }
  };
  const Case cases[] = {
      {"no XDG_RUNTIME_DIR, the temporary runtime folder made by another user", true,
       [&](QProcessEnvironment& env, const QString& base) {
         env.remove("XDG_RUNTIME_DIR");
         folder(base + "/tmp", 01777, geteuid());
         folder(base + "/tmp/runtime-" + userName, 0777, kOther);
         env.insert("TMPDIR", base + "/tmp");
       }},
      {"no XDG_RUNTIME_DIR, the temporary runtime folder open to all", false,
       [&](QProcessEnvironment& env, const QString& base) {
         env.remove("XDG_RUNTIME_DIR");
         folder(base + "/tmp", 01777, geteuid());
         folder(base + "/tmp/runtime-" + userName, 0777, geteuid());
         env.insert("TMPDIR", base + "/tmp");
       }},
      {"XDG_RUNTIME_DIR of another user", true,
       [&](QProcessEnvironment& env, const QString& base) {
         folder(base + "/run", 0700, kOther);
         env.insert("XDG_RUNTIME_DIR", base + "/run");
       }},
      {"XDG_RUNTIME_DIR open to all", false,
       [&](QProcessEnvironment& env, const QString& base) {
         folder(base + "/run", 0777, geteuid());
         env.insert("XDG_RUNTIME_DIR", base + "/run");
       }},
      {"XDG_RUNTIME_DIR a symbolic link", false,
       [&](QProcessEnvironment& env, const QString& base) {
         folder(base + "/private", 0700, geteuid());
         ASSERT_TRUE(QFile::link(base + "/private", base + "/run"));
         env.insert("XDG_RUNTIME_DIR", base + "/run");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.what << ": making another user's folder needs root\n";
      continue;
    }
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString home = base.path() + "/home";
    ASSERT_TRUE(QDir().mkpath(home));
    env_.insert("HOME", home);
    env_.remove("XDG_CACHE_HOME");
    c.make(env_, base.path());
    UseEnvironment();

    const std::string place = PrivateRuntimeFolder();
    EXPECT_EQ(place.rfind((home + "/.cache/mavisto/run-").toStdString(), 0), 0u) << place;
    struct stat st {};
    ASSERT_EQ(lstat(place.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto first = StartFirst();
    const std::string channel = HelperChannel();
    EXPECT_EQ(channel.rfind(place + "/", 0), 0u) << channel;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(channel))) << channel;
    auto second = Start({"x"});
    ASSERT_TRUE(second->Finished());
    EXPECT_EQ(second->Output().find("shown"), std::string::npos) << "two copies side by side";
    EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|x");
    first->Send("quit");
    ASSERT_TRUE(first->Finished());
  }
}

// Another program of the same user opening thousands of connections to the
// channel and holding them: the first copy keeps a few at a time (16),
// closes the rest at once and the idle ones after 2 s, its timers keep
// firing, and a real hand-over works afterwards.
TEST_F(Processes, AFloodOfConnectionsIsCappedTimedOutAndLeavesTheGuardWorking) {
  constexpr qsizetype kServedAtOnce = 16;
  constexpr qsizetype kAcceptedPerTurn = 30;  // Qt's queue of connections accepted in one turn
  auto first = StartFirst();
  first->Send("ticks");
  ASSERT_NE(first->WaitFor("tick"), "");
  auto descriptors = [&] { return OpenDescriptors(first->Pid()); };
  const qsizetype baseline = descriptors();
  ASSERT_GT(baseline, 0);

  const sockaddr_un to = HelperChannelSocket();
  std::vector<int> held;
  // Closes those the server has closed; true when none is left.
  auto prune = [&] {
    std::erase_if(held, [](int fd) {
      char c;
      const ssize_t n = recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      close(fd);
      return true;
    });
    return held.empty();
  };

  // At least 3000 connections, for at least 3 s: long beside the gap a
  // loaded machine may leave between two ticks, which a server that the
  // flood holds up would stretch to the whole flood.
  constexpr qint64 kFloodMs = 3000;
  const qint64 start = SteadyMs();
  int connected = 0;
  qsizetype most = baseline;
  std::size_t mostHeld = 0;
  for (int i = 0; i < 3000 || SteadyMs() - start < kFloodMs; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    timeval wait{1, 0};  // a full queue waits this long at most
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      close(fd);
      continue;
    }
    ++connected;
    held.push_back(fd);
    if (i % 50 == 0) {
      most = std::max(most, descriptors());
      mostHeld = std::max(mostHeld, held.size());
      prune();
    }
  }
  const qint64 floodEnd = SteadyMs();
  most = std::max(most, descriptors());
  EXPECT_GE(connected, 3000);
  EXPECT_LE(most, baseline + kServedAtOnce + kAcceptedPerTurn) << "descriptors held by the first copy";

  // The ones it served, idle, are closed after the time-out.
  QElapsedTimer waited;
  waited.start();
  while (!prune() && waited.elapsed() < 8000) QThread::msleep(20);
  EXPECT_TRUE(held.empty()) << held.size() << " connections still open after " << waited.elapsed() << " ms";
  for (int fd : held) close(fd);
  EXPECT_LE(descriptors(), baseline);

  // Its timer kept firing through the flood.
  std::vector<qint64> ticks;
  for (const std::string& line : first->Lines("tick ")) ticks.push_back(std::stoll(line.substr(5)));
  qint64 last = start, longestGap = 0;
  for (qint64 t : ticks) {
    if (t < start || t > floodEnd) continue;
    longestGap = std::max(longestGap, t - last);
    last = t;
  }
  longestGap = std::max(longestGap, floodEnd - last);
  EXPECT_LT(longestGap, kFloodMs / 2) << "ms without a tick during a flood of " << floodEnd - start << " ms";

  // And the guard still works.
  auto second = Start({"after"});
  ASSERT_TRUE(second->Finished());
  EXPECT_EQ(second->Output().find("shown"), std::string::npos);
  EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|after");
}

// Regression: with a second window shown (the palette beside the picker),
// ending the program through the close button ended it only when the
// toolkit happened to ask the main window first, about half the time.
TEST_F(Processes, TheProgramEndsAtOnceWhateverOtherWindowShows) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    auto run = StartFirst();
    run->Send("palette");
    ASSERT_EQ(run->WaitFor("palette"), "palette");
    run->Send("quit");
    ASSERT_TRUE(run->Finished()) << "the program runs on";
    EXPECT_EQ(run->ExitCode(), 0);
  }
}

TEST_F(Processes, PositionIsStoredOnCloseAndRestoredOnTheNextStart) {
  const std::string key = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window";
  {
    auto run = Start();
    EXPECT_EQ(run->WaitFor("shown"), "shown 205 148 222 124");
    run->Send("move 300 260");
    run->Send("quit");
    ASSERT_TRUE(run->Finished());
  }
  TRegIniFile store(key);
  EXPECT_EQ(store.ReadInteger("", "Left", 0), 300);
  EXPECT_EQ(store.ReadInteger("", "Top", 0), 260);
  EXPECT_EQ(store.ReadInteger("", "Width", 0), 222);
  EXPECT_EQ(store.ReadInteger("", "Height", 0), 124);
  EXPECT_EQ(store.ReadInteger("", "State", -1), 0);
  {
    auto run = Start();
    EXPECT_EQ(run->WaitFor("shown"), "shown 300 260 222 124");
    run->Send("quit");
    ASSERT_TRUE(run->Finished());
  }
  // Closed while minimised: the next start comes back minimised, 100 ms after showing.
  store.WriteInteger("", "State", 1);
  store.WriteInteger("", "Width", 5000);
  store.UpdateFile();
  auto run = Start();
  EXPECT_EQ(run->WaitFor("shown"), "shown 300 260 222 124");
  std::string minimized = run->WaitFor("minimized");
  ASSERT_NE(minimized, "") << run->Output();
  // Counted from before the showing that posts the wait; its timer is precise.
  EXPECT_GE(std::stoi(minimized.substr(10)), 100) << minimized;
}

}  // namespace
