// The desktop's colour pick against a real session bus of the test's own,
// with a portal service that answers through request objects as the
// desktop does, and with no portal at all.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "platform/os/DesktopColorPick.h"
#include "RoundingModes.h"
#include "TestBus.h"

namespace {

using TOutcome = TDesktopColorPick::TOutcome;
using TOffer = TDesktopColorPick::TOffer;

// Starts one pick and runs the event loop until its callback has stored an answer, for at most 5
// seconds. The result is empty if none came, so callers assert on it before they read its fields.
// It also checks that Pick accepts the call and returns before it answers, so a caller can finish
// its own work first.
std::optional<TDesktopColorPick::TAnswer> PickOnce(TDesktopColorPick& pick) {
  std::optional<TDesktopColorPick::TAnswer> answer;
  bool started = pick.Pick(nullptr, [&](const TDesktopColorPick::TAnswer& a) { answer = a; });
  EXPECT_TRUE(started);
  EXPECT_FALSE(answer) << "the answer came inside Pick";
  PumpUntil([&] { return answer.has_value(); }, 5000);
  return answer;
}

TEST(DesktopPickPaths, RequestPathIsTheSenderWithoutColonAndDotsAsUnderscores) {
  // The colon goes, the dots become underscores and the token is appended as it is: ":1.42" gives
  // "1_42". The path can thus be worked out from the caller's own bus name, before the portal has
  // replied.
  EXPECT_EQ(TDesktopColorPick::RequestPath(":1.42", "mavisto7_1"),
            "/org/freedesktop/portal/desktop/request/1_42/mavisto7_1");
  EXPECT_EQ(TDesktopColorPick::RequestPath(":1.2.3", "t"), "/org/freedesktop/portal/desktop/request/1_2_3/t");
}

TEST(DesktopPickPaths, ChannelsRoundToNearestWithHalvesToEven) {
  // The input is scaled by 255 and then rounded: 0.2 gives 51, and 0.999 gives 254.745 and so 255.
  // Values outside 0 to 1 are clamped, infinity included, and NaN counts as 0.
  struct {
    double in;
    int out;
  } cases[] = {{0.0, 0},
               {1.0, 255},
               {0.2, 51},
               {0.4, 102},
               {0.6, 153},
               // 127.5 and 0.5 / 255 are halfway: to the even neighbour
               {0.5, 128},
               {0.5 / 255, 0},
               {1.5 / 255, 2},
               {-0.25, 0},
               {7.0, 255},
               {NAN, 0},
               {INFINITY, 255},
               {0.999, 255}};
  for (auto c : cases) EXPECT_EQ(TDesktopColorPick::Channel255(c.in), c.out) << c.in;
}

// The desktop's doubles are rounded as every other figure: a rounding mode
// left upward or downward by some library moves neither a product a hair
// above an integer (0.2 * 255) nor one on or just above a half (0.5 * 255,
// 0.1 * 255).
TEST(DesktopPickPaths, ChannelsRoundTheSameInEveryRoundingMode) {
  const struct {
    double in;
    int out;
  } cases[] = {{0.2, 51}, {0.4, 102}, {0.6, 153}, {0.5, 128}, {0.1, 26}};
  InDirectedRoundingModes([&](const char* mode) {
    for (const auto& c : cases) {
      volatile double in = c.in;
      EXPECT_EQ(TDesktopColorPick::Channel255(in), c.out) << mode << ": " << c.in;
    }
  });
}

class DesktopPickTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without a bus. Each test has a
  // fixture object of its own and therefore a bus of its own.
  void SetUp() override { ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start"; }
  TTestBus bus;
};

TEST_F(DesktopPickTest, EveryAnswerOfTheDesktop) {
  // The number after "--answer" is the portal's response: 0 picked, 1 cancelled, 2 failed. A
  // response of 0 without a colour still counts as a failure. A cancelled pick carries no message,
  // since the user needs no explanation for it.
  struct {
    const char* name;
    QStringList args;
    TOutcome outcome;
    ColorRef colour;
    std::string message;
  } cases[] = {
      {"picked", {"--answer", "0", "--color", "0.2,0.4,0.6"}, TOutcome::Picked, RGB(51, 102, 153), ""},
      {"picked before the call's reply",
       {"--answer", "0", "--color", "1,0.5,0", "--early"},
       TOutcome::Picked,
       RGB(255, 128, 0),
       ""},
      {"cancelled", {"--answer", "1"}, TOutcome::Cancelled, 0, ""},
      {"failed", {"--answer", "2"}, TOutcome::Failed, 0, "The desktop could not pick a color."},
      {"picked without a colour",
       {"--answer", "0", "--no-color"},
       TOutcome::Failed,
       0,
       "The desktop's color picker gave no color."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestPortal portal(bus, c.args);
    // The portal must be up before the probe, which would otherwise find no service and settle on
    // NotOffered.
    ASSERT_TRUE(portal.Ready());
    TDesktopColorPick pick(bus.Address());
    pick.Probe();
    // The probe's result comes through the event loop, so the offer has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return pick.Offer() == TOffer::Offered; }, 5000));
    auto answer = PickOnce(pick);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Outcome, c.outcome);
    EXPECT_EQ(answer->Colour, c.colour);
    EXPECT_EQ(answer->Message, c.message);
    // Once the answer is delivered the object is free for another pick.
    EXPECT_FALSE(pick.Busy());
  }
}

TEST_F(DesktopPickTest, NoPortalOrAnOldOneOffersNothing) {
  {
    SCOPED_TRACE("no service on the bus");
    TDesktopColorPick pick(bus.Address());
    pick.Probe();
    ASSERT_TRUE(PumpUntil([&] { return pick.Offer() == TOffer::NotOffered; }, 5000));
    // A pick is still accepted when nothing is offered; it ends with Unavailable through the
    // callback, not with a false return.
    auto answer = PickOnce(pick);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Outcome, TOutcome::Unavailable);
  }
  {
    SCOPED_TRACE("version 1 has no PickColor");
    TTestPortal portal(bus, {"--version", "1"});
    ASSERT_TRUE(portal.Ready());
    TDesktopColorPick pick(bus.Address());
    pick.Probe();
    ASSERT_TRUE(PumpUntil([&] { return pick.Offer() == TOffer::NotOffered; }, 5000));
  }
  {
    SCOPED_TRACE("no bus at all");
    // The address names a socket that does not exist in the bus's own directory, so the connection
    // itself fails.
    TDesktopColorPick pick("unix:path=" + bus.Dir().toStdString() + "/nothing-here");
    pick.Probe();
    ASSERT_TRUE(PumpUntil([&] { return pick.Offer() == TOffer::NotOffered; }, 5000));
  }
}

TEST_F(DesktopPickTest, APickBeforeTheProbeAnswersFollowsIt) {
  TTestPortal portal(bus, {"--answer", "0", "--color", "0,0,1"});
  ASSERT_TRUE(portal.Ready());
  TDesktopColorPick pick(bus.Address());
  // Pick has to find out about the portal by itself and then go on, which is why the offer is
  // known afterwards.
  auto answer = PickOnce(pick);  // no Probe first
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Outcome, TOutcome::Picked);
  EXPECT_EQ(answer->Colour, RGB(0, 0, 255));
  EXPECT_EQ(pick.Offer(), TOffer::Offered);
}

TEST_F(DesktopPickTest, OnePickAtATime) {
  // A portal that never answers keeps the first pick pending, so the second one meets a busy
  // object.
  TTestPortal portal(bus, {"--answer", "none"});
  ASSERT_TRUE(portal.Ready());
  TDesktopColorPick pick(bus.Address());
  int answers = 0;
  ASSERT_TRUE(pick.Pick(nullptr, [&](const TDesktopColorPick::TAnswer&) { ++answers; }));
  EXPECT_TRUE(pick.Busy());
  EXPECT_FALSE(pick.Pick(nullptr, [&](const TDesktopColorPick::TAnswer&) { ++answers; }));
  // A refused pick must not call back later either; this gives a queued call the chance to show
  // up.
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, 0);
}

TEST_F(DesktopPickTest, ADesktopThatNeverAnswersTimesOutAndTheRequestIsClosed) {
  QString log = bus.Dir() + "/portal.log";
  TTestPortal portal(bus, {"--answer", "none", "--log", log});
  ASSERT_TRUE(portal.Ready());
  TDesktopColorPick pick(bus.Address());
  pick.AnswerTimeoutMs = 300;
  auto answer = PickOnce(pick);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Outcome, TOutcome::Failed);
  EXPECT_EQ(answer->Message, "The desktop's color picker did not answer.");
  auto logged = [&] {
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  ASSERT_TRUE(PumpUntil([&] { return logged().contains("close "); }, 5000));
  // The request the portal made is the one we closed: our path was right.
  QStringList lines = logged().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  QString token = lines[0].section(' ', 2, 2);
  EXPECT_TRUE(lines[1].endsWith("/" + token)) << lines[1].toStdString();
  EXPECT_TRUE(lines[0].startsWith("pick - ")) << "no window given, no parent named";
}

// The answer is the portal's own: a Response that another client of the bus
// sends to our request path is not heard.
TEST_F(DesktopPickTest, AnAnswerFromAnyoneButThePortalIsNotHeard) {
  QString log = bus.Dir() + "/portal.log";
  TTestPortal portal(bus, {"--answer", "none", "--log", log});
  ASSERT_TRUE(portal.Ready());
  TDesktopColorPick pick(bus.Address());
  std::optional<TDesktopColorPick::TAnswer> answer;
  ASSERT_TRUE(pick.Pick(nullptr, [&](const TDesktopColorPick::TAnswer& a) { answer = a; }));
  auto logged = [&] {
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  ASSERT_TRUE(PumpUntil([&] { return logged().startsWith("pick "); }, 5000));
  QString line = logged().split('\n').first();
  QString path = QString::fromStdString(
      TDesktopColorPick::RequestPath(line.section(' ', 3).toStdString(), line.section(' ', 2, 2).toStdString()));
  QDBusConnection forger = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "forger");
  ASSERT_TRUE(forger.isConnected());
  QDBusMessage forged = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
  forged << uint(1) << QVariantMap();
  ASSERT_TRUE(forger.send(forged));
  EXPECT_FALSE(PumpUntil([&] { return answer.has_value(); }, 500)) << "a forged answer ended the pick";
  QDBusConnection::disconnectFromBus("forger");
}

}  // namespace
