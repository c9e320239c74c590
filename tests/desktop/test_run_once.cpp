// Single-instance guard: the hand-over block, and real processes of a small
// program that carries the picker's guard, window store and program lock.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "platform/classlib/IniFiles.h"
#include "platform/os/LocalChannel.h"
#include "platform/os/NamedLock.h"
#include "desktop/ProgramLock.h"
#include "desktop/ZoCCompRunOnce.h"

namespace {

using Strings = std::vector<std::string>;

TBytes BytesOf(const std::string& s) { return TBytes(s.begin(), s.end()); }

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

// One run of the helper program with its own settings and runtime folders.
class Helper {
 public:
  Helper(const QString& runtime, const QString& config, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", config);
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
  int ExitCode() const { return process_.exitCode(); }
  qint64 Elapsed() const { return timer_.elapsed(); }
  pid_t Pid() const { return pid_t(process_.processId()); }

 private:
  QProcess process_;
  QElapsedTimer timer_;
  std::vector<std::string> lines_;
};

class Processes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid() && config_.isValid());
    // This process looks at the same folders as its helpers.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
  }
  std::unique_ptr<Helper> StartFirst() {
    auto h = std::make_unique<Helper>(runtime_.path(), config_.path());
    EXPECT_NE(h->WaitFor("shown"), "") << h->Output();
    return h;
  }
  std::unique_ptr<Helper> Start(const QStringList& args = {}) {
    return std::make_unique<Helper>(runtime_.path(), config_.path(), args);
  }
  QTemporaryDir runtime_, config_;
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

TEST_F(Processes, StoppedFirstInstanceIsNotWaitedFor) {
  auto first = StartFirst();
  ASSERT_EQ(::kill(first->Pid(), SIGSTOP), 0);
  auto second = Start({"x"});
  ASSERT_TRUE(second->Finished(10000));
  // 100 ms before looking, then at most 1000 ms for the one candidate.
  EXPECT_LT(second->Elapsed(), 5000);
  EXPECT_EQ(second->ExitCode(), 0);
  EXPECT_EQ(second->Output().find("created"), std::string::npos);
  ::kill(first->Pid(), SIGCONT);
  // The first never got a hand-over, and still serves the next start.
  EXPECT_EQ(first->WaitFor("other", 500), "");
  auto third = Start({"y"});
  ASSERT_TRUE(third->Finished());
  EXPECT_EQ(first->WaitFor("other"), "other 1|" + std::string(DESKTOP_HELPER) + "|y");
}

TEST_F(Processes, ChannelIsForTheSameUserAndRefusesOversizedBlocks) {
  auto first = StartFirst();
  QString address = QString::fromStdString(LocalChannelAddress(RunOnceChannelName(RunOnceInstanceName(DESKTOP_HELPER))));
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
  EXPECT_GE(std::stoi(minimized.substr(10)), 100 - 5) << minimized;
}

}  // namespace
