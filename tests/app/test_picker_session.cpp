// The picker window in its session, on the offscreen platform with a fake
// screen: plain X11 as ever, Xwayland with its notice, no reader at all,
// and the desktop's colour pick through a real portal on a test bus.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "FakeScreenReader.h"
#include "EventLoop.h"
#include "platform/classlib/Dialogs.h"
#include "platform/os/ScreenCastReader.h"
#include "TestBus.h"
#include "recent/infoform_u.h"
#include "app/pickerform_u.h"

namespace {

// The usual hint. Tests compare against it to tell whether a session notice is showing in front of
// it or in its place.
const std::vector<std::string> kPickLines = {"<Title1><Center>press any key", "<Title1><Center>to pick a color"};

class PickerSession : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Screen.SetSize(1280, 1024);
    fake.Screen.SetPixelColor(640, 480, RGB(0xAA, 0x33, 0x11));
    fake.Cursor = {640, 480};
    SetScreenReader(&fake);
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    info = new Tinfoform(Application);
    info->AfterConstruction();
    // Only the Info window is attached, since its session labels are what Note reads; picks are
    // observed through OnPick instead of a palette.
    picker->AttachWindows(nullptr, info, nullptr);
    picker->OnPick = [this](ColorRef c) { picks.push_back(c); };
    picker->Show();
    picker->SetFocus();
    for (int i = 0; i < 50 && !picker->Active(); ++i) QApplication::processEvents();
    ASSERT_TRUE(picker->Active());
    // Answers each message box with OK and records it. A real modal box would wait for a user and
    // stall the test.
    SetMessageDlgHook([this](const TMessageDlgRequest& r) {
      messages.push_back(r);
      return int(mrOk);
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is taken out before anything it could reach goes away.
    SetMessageDlgHook(nullptr);
    delete info;
    delete picker;
    SetScreenReader(nullptr);
  }
  void Key() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(picker->HostWidget(), &e);
  }
  // Calls the handler itself, so a tick can be forced even when the timer is disabled, as it is
  // without a reader.
  void Tick() { picker->pickert->OnTimer(picker->pickert); }
  // The order is RGB, HEX, CMY, HSB, position; whole-list comparisons in the tests rely on it.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (TZoAATLabel* l : picker->ValueLabels()) out.push_back(l->Caption());
    return out;
  }
  // Missing and hidden labels are skipped, so an empty result means that the Info window shows no
  // session note.
  std::vector<std::string> Note() {
    std::vector<std::string> out;
    for (TZoAATLabel* l : info->lbsession)
      if (l && l->Visible()) out.push_back(l->Caption());
    return out;
  }
  // A portal on a bus of the test's own, offered to the picker.
  void UseDesktop(TScreenReach reach, const QStringList& portalArgs, bool wayland = true) {
    fake.FakeReach = reach;
    if (!portalArgs.isEmpty()) {
      portal = std::make_unique<TTestPortal>(bus, portalArgs);
      ASSERT_TRUE(portal->Ready());
    }
    picker->UseSession(wayland, std::make_unique<TDesktopColorPick>(bus.Address()));
    if (wayland) {
      // Under Wayland the picker asks the bus whether a portal exists; waiting for the answer
      // keeps a following Key from racing it. On X11 nothing is asked, so there is nothing to wait
      // for.
      ASSERT_TRUE(PumpUntil([&] { return picker->DesktopPick()->Offer() != TDesktopColorPick::TOffer::Asking; }, 5000));
    }
  }
  QString PortalLog() {
    QFile f(bus.Dir() + "/portal.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  Tinfoform* info = nullptr;
  std::vector<ColorRef> picks;
  std::vector<TMessageDlgRequest> messages;
  TTestBus bus;
  // Declared after bus and so destroyed before it: the portal leaves while its bus is still up.
  std::unique_ptr<TTestPortal> portal;
};

TEST_F(PickerSession, PlainX11SaysNothingAndNeverAsksTheDesktop) {
  ASSERT_TRUE(bus.Up());
  // A portal is there, but on X11 the screen is read as ever.
  UseDesktop(TScreenReach::Everything, {"--log", bus.Dir() + "/portal.log"}, false);
  EXPECT_EQ(picker->lbpickhint->Text().Lines(), kPickLines);
  EXPECT_TRUE(Note().empty());
  Tick();
  EXPECT_EQ(picker->lbRGB->Caption(), "170,51,17");
  Key();
  ASSERT_EQ(picks, std::vector<ColorRef>{RGB(0xAA, 0x33, 0x11)});
  EXPECT_EQ(picker->lbPxl->Caption(), "640 x 480");
  EXPECT_TRUE(picker->PickPositionKnown);
  // Unknown, not NotOffered: the question was never sent, although a portal was there to answer
  // it.
  EXPECT_EQ(picker->DesktopPick()->Offer(), TDesktopColorPick::TOffer::Unknown);
  QApplication::processEvents();
  EXPECT_FALSE(PortalLog().contains("pick"));
}

TEST_F(PickerSession, XwaylandSaysOnceThatOnlyXWindowsReadRight) {
  fake.FakeReach = TScreenReach::XWindowsOnly;
  // The fade has to shrink first, because the line delay has a lower limit that depends on it: a
  // 300 ms fade allows no less than 500 ms per line.
  picker->lbpickhint->Text().SetFadeDelay(50);
  picker->lbpickhint->Text().SetLineDelay(300);
  picker->UseSession(true, nullptr);
  std::vector<std::string> lines = picker->lbpickhint->Text().Lines();
  // Three lines of notice followed by the two usual ones.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "<Title1><Center>under Wayland");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), kPickLines);
  EXPECT_EQ(picker->lbpickhint->LineIndex(), 0);  // the notice leads
  EXPECT_EQ(Note(), (std::vector<std::string>{"Wayland: the values read X windows only.",
                                              "Over others they show what X holds."}));
  // Live values still follow: they are right over X windows.
  Tick();
  EXPECT_EQ(picker->lbHEX->Caption(), "#AA3311");
  // After one pass the hint is the usual one, and it stays so.
  ASSERT_TRUE(PumpUntil([&] { return picker->lbpickhint->Text().Lines() == kPickLines; }, 3000));
  // Entering the session again must not bring the notice back once it has had its pass.
  picker->UseSession(true, nullptr);
  EXPECT_EQ(picker->lbpickhint->Text().Lines(), kPickLines);
}

TEST_F(PickerSession, WithoutAReaderNothingLooksLikeAReading) {
  // Opened before the reader is lost, so the magnifier has a ground to show when the raster is
  // checked below.
  picker->ToggleMagnifier();
  fake.FakeReach = TScreenReach::Nothing;
  picker->UseSession(true, nullptr);
  EXPECT_EQ(Captions(), std::vector<std::string>(5, "n/a"));
  EXPECT_FALSE(picker->pickert->Enabled());
  EXPECT_EQ(picker->lbpickhint->Text().Lines(),
            (std::vector<std::string>{"<Title1><Center>the screen", "<Title1><Center>cannot be read",
                                      "<Title1><Center>here"}));
  EXPECT_EQ(Note(), (std::vector<std::string>{"Wayland: the screen cannot be read here.",
                                              "Start it with an X display to pick."}));
  // A tick reads nothing and writes nothing.
  Tick();
  EXPECT_EQ(fake.Reads, 0);
  EXPECT_EQ(fake.Copies, 0);
  EXPECT_EQ(Captions(), std::vector<std::string>(5, "n/a"));
  // The magnifier shows a plain ground, not a black screen.
  TBitmap& r = picker->Raster();
  EXPECT_EQ(r.PixelColor(8 + 10, 126 + 10), 0xEFEFEFu);
  EXPECT_EQ(ColorToRGB(picker->pncolor->Color()), ColorRef(clWhite));
  // A key picks nothing.
  Key();
  EXPECT_TRUE(picker->Tracking);
  EXPECT_TRUE(picks.empty());
  EXPECT_FALSE(picker->pgembok->Visible());
}

TEST_F(PickerSession, TheDesktopsPickFreezesAsAKeyPressPickDoes) {
  ASSERT_TRUE(bus.Up());
  // Both passes share one picker, so each has to end with it released and its portal gone.
  for (TScreenReach reach : {TScreenReach::XWindowsOnly, TScreenReach::Nothing}) {
    SCOPED_TRACE(reach == TScreenReach::Nothing ? "no reader" : "Xwayland");
    picks.clear();
    UseDesktop(reach, {"--answer", "0", "--color", "0.2,0.4,0.6"});
    EXPECT_EQ(Note()[1], "A key press picks through the desktop.");
    Tick();
    Key();
    EXPECT_FALSE(picker->pickert->Enabled());  // the desktop has the screen now
    // The answer comes over the bus, so the freeze follows the key press only after events have
    // run; until then Tracking stays true.
    ASSERT_TRUE(PumpUntil([&] { return !picker->Tracking; }, 5000));
    // Not the screen's #AA3311: the desktop's colour.
    EXPECT_EQ(picks, std::vector<ColorRef>{RGB(51, 102, 153)});
    // Portal channels run from 0 to 1: 0.2, 0.4, 0.6 times 255 give 51, 102, 153. Black is 1 - 0.6
    // = 40 percent and cyan (153 - 51) / 153 = 67. The answer carries no position, hence n/a in
    // the last label.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"51,102,153", "#336699", "67,33,0,40", "210,67,60", "n/a"}));
    EXPECT_EQ(ColorToRGB(picker->pncolor->Color()), RGB(51, 102, 153));
    EXPECT_EQ(picker->Raster().PixelColor(145 + 3 + 20, 31 + 3 + 20), RGB(51, 102, 153));
    EXPECT_TRUE(picker->pgembok->Visible());
    EXPECT_TRUE(picker->lbpickhint2->Visible());
    EXPECT_TRUE(picker->lbRGB->ShowHint());
    EXPECT_FALSE(picker->lbPxl->ShowHint());
    EXPECT_TRUE(picker->PickedByDesktop);
    // The value menus offer the desktop's colour; the position menu offers nothing.
    TPopupMenu* shown = nullptr;
    picker->PopupHook = [&](TPopupMenu* m, int, int) { shown = m; };
    picker->lbPxl->Click();
    // With no position known the click must stop before the hook, which would otherwise have set
    // shown.
    EXPECT_EQ(shown, nullptr);
    picker->lbRGB->Click();
    ASSERT_EQ(shown, picker->valmenurgb);
    EXPECT_EQ(shown->Items()->Items(4)->Caption(), "rgb(51,102,153)");
    picker->lbHEX->Click();
    EXPECT_EQ(shown->Items()->Items(3)->Caption(), "#336699");
    picker->PopupHook = nullptr;
    // Release: live again, as far as the session reads.
    Key();
    EXPECT_TRUE(picker->Tracking);
    EXPECT_FALSE(picker->pgembok->Visible());
    EXPECT_TRUE(picker->PickPositionKnown);
    // Releasing restarts the sampler only where there is something to read; without a reader the
    // labels return to n/a.
    EXPECT_EQ(picker->pickert->Enabled(), reach != TScreenReach::Nothing);
    if (reach == TScreenReach::Nothing) {
      EXPECT_EQ(Captions(), std::vector<std::string>(5, "n/a"));
    }
    // Gives up the portal's name on the bus, so the next pass can start a portal with its own
    // arguments.
    portal.reset();
  }
}

TEST_F(PickerSession, ACancelChangesNothingAndAFailureSaysSo) {
  ASSERT_TRUE(bus.Up());
  UseDesktop(TScreenReach::XWindowsOnly, {"--answer", "1"});
  Tick();
  std::vector<std::string> before = Captions();
  Key();
  ASSERT_TRUE(PumpUntil([&] { return !picker->DesktopPick()->Busy(); }, 5000));
  // One more round of events, so a message box queued behind the answer would be recorded before
  // the check that there is none.
  QApplication::processEvents();
  EXPECT_TRUE(picker->Tracking);
  EXPECT_TRUE(picks.empty());
  // The pointer has not moved, so ticks that ran during the wait write the same texts and the
  // comparison holds.
  EXPECT_EQ(Captions(), before);
  EXPECT_TRUE(picker->pickert->Enabled());
  EXPECT_TRUE(messages.empty());

  portal.reset();
  // Answer 1 above is the user's cancel and stays silent; 2 is a failure and must be reported.
  // Both leave the picker tracking.
  UseDesktop(TScreenReach::XWindowsOnly, {"--answer", "2"});
  Key();
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5000));
  EXPECT_EQ(messages[0].Text, "The desktop could not pick a color.");
  EXPECT_EQ(messages[0].Caption, "Mavisto 1.5");
  EXPECT_EQ(messages[0].Type, mtWarning);
  EXPECT_TRUE(picker->Tracking);
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(picker->pickert->Enabled());
}

TEST_F(PickerSession, WithoutAPortalXwaylandReadsTheScreenAndNoReaderPicksNothing) {
  ASSERT_TRUE(bus.Up());
  UseDesktop(TScreenReach::XWindowsOnly, {});  // nobody owns the portal's name
  EXPECT_EQ(picker->DesktopPick()->Offer(), TDesktopColorPick::TOffer::NotOffered);
  Tick();
  Key();
  EXPECT_EQ(picks, std::vector<ColorRef>{RGB(0xAA, 0x33, 0x11)});
  EXPECT_EQ(picker->lbPxl->Caption(), "640 x 480");
  // Releases the pick, so the second half starts from a tracking picker.
  Key();

  fake.FakeReach = TScreenReach::Nothing;
  // Calls UseSession directly because UseDesktop would wait for the probe, and the key below has
  // to arrive while it is still open.
  picker->UseSession(true, std::make_unique<TDesktopColorPick>(bus.Address()));
  Key();  // before the probe's answer: it waits for it, then finds no desktop pick
  ASSERT_TRUE(PumpUntil([&] { return !picker->DesktopPick()->Busy(); }, 5000));
  // Still the one pick from the first half.
  EXPECT_EQ(picks.size(), 1u);
  EXPECT_TRUE(picker->Tracking);
  EXPECT_EQ(picker->lbpickhint->Text().Lines()[1], "<Title1><Center>cannot be read");
  EXPECT_TRUE(messages.empty());
}

// The desktop's answer arriving while a tick processes messages.
class AnsweringReader : public TFakeScreenReader {
 public:
  std::function<void()> DuringCopy;
  bool CopyArea(const TRect& src, TBitmap& dst) override {
    // The exchange empties DuringCopy before the call, so the callback runs once even if it leads
    // to another copy.
    if (DuringCopy) std::exchange(DuringCopy, nullptr)();
    return TFakeScreenReader::CopyArea(src, dst);
  }
};

TEST_F(PickerSession, AnAnswerThatArrivesInsideATickIsNotWrittenOverByIt) {
  AnsweringReader reader;
  reader.Screen.SetSize(1280, 1024);
  reader.Screen.SetPixelColor(900, 900, RGB(0xAA, 0x33, 0x11));
  reader.Cursor = {900, 900};  // outside the window: the magnifier captures
  reader.FakeReach = TScreenReach::XWindowsOnly;
  SetScreenReader(&reader);
  // A compact picker copies nothing from the screen, so without the magnifier DuringCopy would not
  // run.
  picker->ToggleMagnifier();
  picker->UseSession(true, nullptr);
  reader.DuringCopy = [this] {
    // Hands over the answer without a bus, which places it exactly between the start of the tick
    // and its writes to the labels.
    picker->DesktopPickAnswered({TDesktopColorPick::TOutcome::Picked, RGB(51, 102, 153), {}});
  };
  Tick();
  EXPECT_FALSE(picker->Tracking);
  // The tick began over #AA3311. Once its copy returns it has to notice the freeze and drop what
  // it read, or swatch, texts and position would show the screen instead of the pick.
  EXPECT_EQ(ColorToRGB(picker->pncolor->Color()), RGB(51, 102, 153));
  EXPECT_EQ(picker->lbRGB->Caption(), "51,102,153");
  EXPECT_EQ(picker->lbPxl->Caption(), "n/a");
}

// The desktop's screen cast in front of the Xwayland reader: refused, it
// says so in the hint line and the Info note, and the program goes on as
// without it (the key press picks through the desktop).
TEST_F(PickerSession, ARefusedScreenCastSaysSoAndPicksAsWithoutIt) {
  TTestPortal portal(bus, {"--cast-answer", "start=1", "--answer", "0", "--color", "0.2,0.4,0.6"});
  ASSERT_TRUE(portal.Ready());
  auto fallback = std::make_unique<TFakeScreenReader>();
  fallback->Screen.SetSize(1280, 1024);
  fallback->FakeReach = TScreenReach::XWindowsOnly;
  TScreenCastReader cast(std::move(fallback), bus.Address());
  SetScreenReader(&cast);
  picker->UseSession(true, std::make_unique<TDesktopColorPick>(bus.Address()));
  picker->FollowActivation();  // active and live: the cast starts
  ASSERT_TRUE(PumpUntil([&] { return cast.State() == TScreenCastReader::TState::Refused; }, 5000)) << int(cast.State());
  ASSERT_TRUE(PumpUntil([&] { return picker->DesktopPick()->Offer() == TDesktopColorPick::TOffer::Offered; }, 5000));
  const auto& hint = picker->lbpickhint->Text().Lines();
  EXPECT_NE(std::find(hint.begin(), hint.end(), "<Title1><Center>was refused"), hint.end());
  EXPECT_NE(std::find(hint.begin(), hint.end(), "<Title1><Center>X windows"), hint.end()) << "and what it reads now";
  ASSERT_FALSE(Note().empty());
  EXPECT_EQ(Note()[0], "Wayland: screen sharing was refused.");
  EXPECT_EQ(cast.Reach(), TScreenReach::XWindowsOnly);
  Key();
  ASSERT_TRUE(PumpUntil([&] { return !picker->Tracking; }, 5000)) << "the key press did not pick through the desktop";
  EXPECT_EQ(ColorToRGB(picker->pncolor->Color()), RGB(51, 102, 153));
  SetScreenReader(nullptr);
}

}  // namespace
