// The screen cast's portal conversation against the test portal on a bus
// of the test's own: what the desktop answers at each step, what we ask
// of it, and the session's end.
#include <QFile>

#include <fcntl.h>

#include <optional>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "platform/os/ScreenCastPortal.h"
#include "TestBus.h"

namespace {

using TOutcome = TScreenCastPortal::TOutcome;
using TOffer = TScreenCastPortal::TOffer;

constexpr const char* kToken = "0f1e2d3c-4b5a-4697-a8b9-cadbecfd0e1f";  // the test portal's

class ScreenCastPortalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start"; }
  QStringList Logged() {
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
  }
  std::optional<TScreenCastPortal::TAnswer> StartOnce(TScreenCastPortal& cast, const std::string& token = {}) {
    std::optional<TScreenCastPortal::TAnswer> answer;
    bool started = cast.Start("x11:1a2b", token, [&](TScreenCastPortal::TAnswer& a) {
      answer = std::move(a);
      a.Session.Fd = -1;  // taken
    });
    EXPECT_TRUE(started);
    EXPECT_FALSE(answer) << "the answer came inside Start";
    PumpUntil([&] { return answer.has_value(); }, 5000);
    return answer;
  }
  TTestBus bus;
  QString log = bus.Dir() + "/portal.log";
};

TEST_F(ScreenCastPortalTest, EveryAnswerOfTheDesktop) {
  struct {
    const char* name;
    QStringList args;
    TOutcome outcome;
    std::string message;
  } cases[] = {
      {"started", {}, TOutcome::Started, ""},
      {"refused in the dialog",
       {"--cast-answer", "start=1"},
       TOutcome::Refused,
       "The desktop's screen cast was refused."},
      {"failed to start",
       {"--cast-answer", "start=2"},
       TOutcome::Failed,
       "The desktop could not start its screen cast."},
      {"no session", {"--cast-answer", "create=2"}, TOutcome::Failed, "The desktop could not start its screen cast."},
      {"sources refused", {"--cast-answer", "select=1"}, TOutcome::Refused, "The desktop's screen cast was refused."},
      {"a stream without a size",
       {"--cast-streams", "42:-"},
       TOutcome::Failed,
       "The desktop's screen cast gave no monitors to read."},
      {"a stream beyond any monitor's size",
       {"--cast-streams", "42:0,0,20000,10"},
       TOutcome::Failed,
       "The desktop's screen cast gave no monitors to read."},
      {"no stream at all",
       {"--cast-streams", ";"},
       TOutcome::Failed,
       "The desktop's screen cast gave no monitors to read."},
      {"no pointer metadata",
       {"--cast-cursor-modes", "3"},
       TOutcome::Unavailable,
       "The desktop offers no screen cast with the pointer."},
      {"version 3: no restore token",
       {"--cast-version", "3"},
       TOutcome::Unavailable,
       "The desktop offers no screen cast with the pointer."},
      {"no screen cast",
       {"--cast-version", "0"},
       TOutcome::Unavailable,
       "The desktop offers no screen cast with the pointer."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(log);
    TTestPortal portal(bus, QStringList{"--log", log} + c.args);
    ASSERT_TRUE(portal.Ready());
    TScreenCastPortal cast(bus.Address());
    auto answer = StartOnce(cast);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Outcome, c.outcome);
    EXPECT_EQ(answer->Message, c.message);
    EXPECT_EQ(cast.Open(), c.outcome == TOutcome::Started);
    EXPECT_FALSE(cast.Starting());
    EXPECT_EQ(cast.Offer(), c.outcome == TOutcome::Unavailable ? TOffer::NotOffered : TOffer::Offered);
    if (c.outcome == TOutcome::Started) {
      ASSERT_EQ(answer->Session.Sources.size(), 1u);
      EXPECT_EQ(answer->Session.Sources[0].Node, 42u);
      EXPECT_EQ(answer->Session.Sources[0].Place, Bounds(0, 0, 1280, 720));
      EXPECT_EQ(answer->Session.RestoreToken, kToken);
      EXPECT_GE(fcntl(answer->Session.Fd, F_GETFD), 0) << "no remote to read";
      close(answer->Session.Fd);
      // What we asked for: the pointer as metadata, kept for later; our window as the dialog's parent.
      EXPECT_EQ(Logged(), QStringList({"cast-create", "cast-select 4 2 -", "cast-start x11:1a2b", "cast-open"}));
    }
    // A session that came and then failed is closed, not left open at the desktop.
    bool hadSession = c.outcome == TOutcome::Refused || c.outcome == TOutcome::Failed;
    if (hadSession && QString(c.name) != "no session") {
      EXPECT_TRUE(PumpUntil([&] { return !Logged().filter("cast-close").isEmpty(); }, 2000))
          << Logged().join(" | ").toStdString();
    }
  }
}

TEST_F(ScreenCastPortalTest, TheRestoreTokenGoesBackOnlyWhenItIsOne) {
  TTestPortal portal(bus, {"--log", log});
  ASSERT_TRUE(portal.Ready());
  struct {
    std::string kept;
    QString asked;
  } cases[] = {
      {kToken, kToken},
      {"", "-"},
      {"not-a-token", "-"},
      {"0f1e2d3c-4b5a-4697-a8b9-cadbecfd0e1f; rm", "-"},
      {"0F1E2D3C-4B5A-4697-A8B9-CADBECFD0E1F", "0F1E2D3C-4B5A-4697-A8B9-CADBECFD0E1F"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.kept);
    QFile::remove(log);
    TScreenCastPortal cast(bus.Address());
    auto answer = StartOnce(cast, c.kept);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->Outcome, TOutcome::Started);
    close(answer->Session.Fd);
    EXPECT_TRUE(Logged().contains("cast-select 4 2 " + c.asked)) << Logged().join(" | ").toStdString();
  }
}

TEST_F(ScreenCastPortalTest, SeveralMonitorsArePlacedWhereThePortalSays) {
  TTestPortal portal(bus, {"--cast-streams", "42:0,0,1280,720;57:-800,100,800,600"});
  ASSERT_TRUE(portal.Ready());
  TScreenCastPortal cast(bus.Address());
  auto answer = StartOnce(cast);
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->Outcome, TOutcome::Started);
  close(answer->Session.Fd);
  ASSERT_EQ(answer->Session.Sources.size(), 2u);
  EXPECT_EQ(answer->Session.Sources[1].Node, 57u);
  EXPECT_EQ(answer->Session.Sources[1].Place, Bounds(-800, 100, 800, 600));
}

TEST_F(ScreenCastPortalTest, TheSessionEndsByStopOrByTheDesktop) {
  {
    SCOPED_TRACE("stopped by us");
    TTestPortal portal(bus, {"--log", log});
    ASSERT_TRUE(portal.Ready());
    TScreenCastPortal cast(bus.Address());
    auto answer = StartOnce(cast);
    ASSERT_TRUE(answer && answer->Outcome == TOutcome::Started);
    close(answer->Session.Fd);
    EXPECT_FALSE(cast.Start("", "", [](TScreenCastPortal::TAnswer&) {})) << "one session at a time";
    cast.Stop();
    EXPECT_FALSE(cast.Open());
    EXPECT_TRUE(PumpUntil([&] { return !Logged().filter("cast-close").isEmpty(); }, 3000));
  }
  {
    SCOPED_TRACE("closed by the desktop");
    TTestPortal portal(bus, {"--cast-close-after", "100"});
    ASSERT_TRUE(portal.Ready());
    TScreenCastPortal cast(bus.Address());
    int closed = 0;
    cast.OnClosed = [&] { ++closed; };
    auto answer = StartOnce(cast);
    ASSERT_TRUE(answer && answer->Outcome == TOutcome::Started);
    close(answer->Session.Fd);
    EXPECT_TRUE(PumpUntil([&] { return closed == 1; }, 3000));
    EXPECT_FALSE(cast.Open());
    // And a new session can start.
    auto again = StartOnce(cast);
    ASSERT_TRUE(again && again->Outcome == TOutcome::Started);
    close(again->Session.Fd);
  }
}

TEST_F(ScreenCastPortalTest, ADesktopThatNeverAnswersTimesOut) {
  TTestPortal portal(bus, {"--cast-answer", "start=none"});
  ASSERT_TRUE(portal.Ready());
  TScreenCastPortal cast(bus.Address());
  cast.AnswerTimeoutMs = 300;
  auto answer = StartOnce(cast);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Outcome, TOutcome::Failed);
  EXPECT_EQ(answer->Message, "The desktop's screen cast did not answer.");
}

}  // namespace
