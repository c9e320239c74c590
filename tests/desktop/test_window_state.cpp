// Window state store: real forms on the offscreen platform, real settings
// files in a temporary configuration folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "ModalAnswerer.h"
#include "platform/os/RegIniFile.h"
#include "desktop/ZoCCompWdwState.h"

namespace {

// Puts a picker-like form through restoring, recording and correcting its window placement. Most
// tests write five integers under this key, build a form whose component reads them, then compare
// the form with the values expected. Restoring is asked for at creation and applied on the first
// showing; recording happens when the form is destroyed, so a test that checks written values must
// end the form's life first. ReachablePlacement is also checked on its own, with made-up screens
// and no form.
constexpr const char* kMainKey = "Software\\Korvane\\Freeware\\Mavisto 1.5\\Main Window";

struct Placement {
  int left, top, width, height, state;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Lets a failed EXPECT_EQ print the numbers. The test library finds it by argument-dependent
// lookup, so it has to stay in the same namespace as Placement.
std::ostream& operator<<(std::ostream& o, const Placement& p) {
  return o << "(" << p.left << ", " << p.top << ", " << p.width << " x " << p.height << ", state " << p.state << ")";
}

void Store(const std::string& key, const Placement& p) {
  TRegIniFile store(key);
  store.WriteInteger("", "Left", p.left);
  store.WriteInteger("", "Top", p.top);
  store.WriteInteger("", "Width", p.width);
  store.WriteInteger("", "Height", p.height);
  store.WriteInteger("", "State", p.state);
  store.UpdateFile();
}

// Left alone decides whether a placement counts as stored: without it the result is nullopt, which
// keeps "never recorded" apart from a window at 0, 0. Another value that is missing reads as 0.
std::optional<Placement> Stored(const std::string& key) {
  TRegIniFile store(key);
  if (!store.ValueExists("", "Left")) return std::nullopt;
  return Placement{store.ReadInteger("", "Left", 0), store.ReadInteger("", "Top", 0), store.ReadInteger("", "Width", 0),
                   store.ReadInteger("", "Height", 0), store.ReadInteger("", "State", 0)};
}

// The picker's arrangement: placed at 205, 148, restored at creation,
// recorded when destroyed.
class Tpickerform : public TForm {
 public:
  // The component is made with the form as its owner and finds its key and options set before
  // either handler can run. Both handlers reach it through the form, so a test that clears
  // OnDestroy also stops the closing form from writing to the key.
  Tpickerform(TComponent* owner, TZoCCompWdwStateOptions options) : TForm(owner) {
    BeginLoading();
    SetName("pickerform");
    SetBounds(205, 148, 222, 124);
    deformreg = new TZoCCompRegWdwState(this);
    deformreg->SetName("deformreg");
    deformreg->Options = options;
    deformreg->SetSubKey(kMainKey);
    OnCreate = [this](TObject*) { deformreg->ApplyStoredPlacement(); };
    OnDestroy = [this](TObject*) { deformreg->RecordPlacement(); };
  }
  Placement Now() const { return {Left(), Top(), Width(), Height(), int(WindowState())}; }
  TZoCCompRegWdwState* deformreg;
};

class WindowState : public testing::Test {
 protected:
  // Each test gets a fixture of its own, hence a new empty folder, so no placement leaks from one
  // test to the next. The variable must be set before a store or a form is made.
  void SetUp() override { qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit()); }
  // Construction, AfterConstruction and Show are separate steps: the second asks for the restore,
  // the third applies it. Passing show as false stops between them. A test that needs a handler on
  // the component during the restore builds the form itself, because here it would come too late.
  std::unique_ptr<Tpickerform> Start(TZoCCompWdwStateOptions options = woIgnoreSize, bool show = true) {
    auto form = std::make_unique<Tpickerform>(nullptr, options);
    form->AfterConstruction();
    if (show) form->Show();
    return form;
  }
  static TRect WorkArea() { return FromScreen(QGuiApplication::primaryScreen()->availableGeometry()); }
  // Goes by width and height because QRect::right() is the last column inside, while TRect's Right
  // lies one past it: a screen 1280 wide from 0 gives Right 1280, not 1279.
  static TRect FromScreen(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
  QTemporaryDir config_;
};

TEST_F(WindowState, FirstStartAtTheDesignedPlaceThenWhereItWasLeft) {
  {
    auto form = Start();
    EXPECT_EQ(form->Now(), (Placement{205, 148, 222, 124, 0}));
    // Showing the form writes nothing; the key stays empty until the form is destroyed at the end
    // of this block.
    EXPECT_FALSE(Stored(kMainKey));
    form->SetBounds(300, 260, 222, 124);
  }
  EXPECT_EQ(Stored(kMainKey), (Placement{300, 260, 222, 124, 0}));
  auto again = Start();
  EXPECT_EQ(again->Now(), (Placement{300, 260, 222, 124, 0}));
}

TEST_F(WindowState, RestoreWaitsForTheFirstShowing) {
  Store(kMainKey, {300, 260, 222, 124, 0});
  auto form = Start(woIgnoreSize, false);
  EXPECT_EQ(form->Left(), 205);  // asked for at creation, not applied yet
  form->Show();
  // Applied while the window was being shown, before it reached the screen.
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(form->HostWidget()->geometry().topLeft(), QPoint(300, 260));
}

TEST_F(WindowState, OptionsShapeWhatIsRestored) {
  const TRect wa = WorkArea();
  struct Case {
    TZoCCompWdwStateOptions options;
    Placement stored, expected;
  };
  // In the third case the stored corner leaves only 100 columns and 50 rows for a window of 222 x
  // 124, so it moves back until its right and bottom edges meet those of the work area. The
  // expected values use Width and Height as edges, which holds only for a work area that starts at
  // 0, 0.
  const Case cases[] = {
      {woIgnoreSize, {300, 260, 5000, 90, 0}, {300, 260, 222, 124, 0}},
      {0, {300, 260, 400, 90, 0}, {300, 260, 400, 90, 0}},
      {woIgnoreSize | woFitWorkArea,
       {wa.Width() - 100, wa.Height() - 50, 0, 0, 0},
       {wa.Width() - 222, wa.Height() - 124, 222, 124, 0}},
      {woFitWorkArea, {-50, -30, 400, 90, 0}, {0, 0, 400, 90, 0}},
  };
  for (const Case& c : cases) {
    Store(kMainKey, c.stored);
    auto form = Start(c.options);
    EXPECT_EQ(form->Now(), c.expected) << "options " << c.options;
    form->OnDestroy = nullptr;
  }
}

TEST_F(WindowState, HandlerValueOf2147483647KeepsTheCurrentValue) {
  Store(kMainKey, {300, 260, 222, 124, 0});
  auto form = std::make_unique<Tpickerform>(nullptr, woIgnoreSize);
  // Attached before AfterConstruction so that it is in place for the restore. Only left is
  // replaced, so Left stays at the designed 205 while Top still takes the stored 260.
  form->deformreg->OnReadWdwState = [&](TObject* sender, int& left, int&, int&, int&, int&) {
    EXPECT_EQ(sender, form->deformreg);
    EXPECT_EQ(left, 300);  // the stored value comes first
    left = 2147483647;
  };
  form->AfterConstruction();
  form->Show();
  EXPECT_EQ(form->Left(), 205);
  EXPECT_EQ(form->Top(), 260);
}

TEST_F(WindowState, StoredStateIsPostedAndMinimiseWaitsMinimizeDelay) {
  Store(kMainKey, {300, 260, 222, 124, 1});
  auto form = std::make_unique<Tpickerform>(nullptr, woIgnoreSize);
  // Being the main form changes what a stored 1 does: the whole application is minimised, whereas
  // another form is minimised by itself.
  Application->SetMainForm(form.get());
  form->AfterConstruction();
  QElapsedTimer shown;
  shown.start();
  form->Show();
  EXPECT_FALSE(Application->Minimized());  // posted, not done during the showing
  ASSERT_TRUE(PumpUntil([] { return Application->Minimized(); }));
  // The clock starts before Show, so this is a lower bound on the time from the start of the
  // showing to the minimising.
  EXPECT_GE(shown.elapsed(), 100);
  EXPECT_EQ(form->Left(), 300);
  // Application outlives this test, and others expect it not to be minimised. The main form is
  // unset while the form still exists, so no pointer to a destroyed form is left behind.
  Application->Restore();
  Application->SetMainForm(nullptr);
  form->OnDestroy = nullptr;
}

TEST_F(WindowState, StoredStatesOfAFormThatIsNotTheMainForm) {
  struct Case {
    int stored;
    TZoCCompWdwStateOptions options;
    TWindowState expected;
  };
  const Case cases[] = {
      {1, woIgnoreSize, wsMinimized},
      {2, woIgnoreSize, wsNormal},
      {2, woIgnoreSize | woIgnoreState, wsNormal},
      {7, woIgnoreSize, wsNormal},
  };
  for (const Case& c : cases) {
    Store(kMainKey, {300, 260, 222, 124, c.stored});
    auto form = Start(c.options);
    // A minimise comes MinimizeDelay (100 ms) after the showing, later on a
    // loaded machine; a state left normal is looked at for twice that.
    PumpUntil([&] { return form->WindowState() != wsNormal; }, c.expected == wsNormal ? 200 : 5000);
    EXPECT_EQ(form->WindowState(), c.expected) << "stored " << c.stored;
    EXPECT_FALSE(Application->Minimized());
    form->OnDestroy = nullptr;
  }
}

// Regression: a stored State=2 maximised the fixed-size picker to the whole
// screen, nothing in the window could undo it, and 2 was written back.
TEST_F(WindowState, StoredMaximisedStateComesUpNormalAndIsWrittenBackNormal) {
  Store(kMainKey, {300, 260, 222, 124, 2});
  {
    auto form = Start();
    PumpFor(200);
    EXPECT_EQ(form->Now(), (Placement{300, 260, 222, 124, 0}));
    EXPECT_EQ(form->HostWidget()->geometry(), QRect(300, 260, 222, 124));
    EXPECT_FALSE(form->HostWidget()->isMaximized());
    // The desktop maximises it anyway: it goes back to its own size.
    form->HostWidget()->showMaximized();
    // State and geometry are awaited separately, since leaving the maximised state and getting the
    // old size back need not arrive in the same event.
    EXPECT_TRUE(PumpUntil([&] { return !form->HostWidget()->isMaximized(); }));
    EXPECT_TRUE(PumpUntil([&] { return form->HostWidget()->geometry() == QRect(300, 260, 222, 124); }));
  }
  EXPECT_EQ(Stored(kMainKey), (Placement{300, 260, 222, 124, 0}));
}

TEST_F(WindowState, ValueOfAnotherTypeIsReportedAndTheProgramRunsOn) {
  Store(kMainKey, {300, 260, 222, 124, 0});
  TRegIniFile(kMainKey).WriteString("", "Top", "abc");
  std::string boxText, boxTitle;
  // Must exist before the form starts: the error box is modal and needs someone to accept it. The
  // text it stores also serves as the sign that the box appeared.
  ModalAnswerer<QMessageBox> closer([&](QMessageBox* box) {
    boxText = box->text().toStdString();
    boxTitle = box->windowTitle().toStdString();
    box->accept();
  });
  auto form = Start();
  ASSERT_TRUE(PumpUntil([&] { return !boxText.empty(); }));
  EXPECT_EQ(boxText, "Invalid data type for 'Top'");
  EXPECT_EQ(boxTitle, Application->Title);
  // The restore stopped at the bad value: nothing of it was applied.
  EXPECT_EQ(form->Now(), (Placement{205, 148, 222, 124, 0}));
  EXPECT_TRUE(form->HostWidget()->isVisible());
  // Asked for again, the error comes to the caller.
  EXPECT_THROW(form->deformreg->ApplyStoredPlacement(), ERegistryException);
  form->OnDestroy = nullptr;
}

// Regression: a window saved on a screen that is gone came back where no one could reach it.
TEST_F(WindowState, WindowSavedOnAScreenThatIsGoneComesBackIntoView) {
  const TRect wa = WorkArea();
  const TRect screen = FromScreen(QGuiApplication::primaryScreen()->geometry());
  struct Case {
    int left, top, expectedLeft, expectedTop;
  };
  // Start uses its default options, without woFitWorkArea, so this correction applies even when
  // fitting was not asked for. It moves only windows out of reach: the third case hangs mostly off
  // the right edge and is left there.
  const Case cases[] = {
      {screen.Right + 1000, 100, wa.Right - 222, 100},   // right of every screen
      {-1000, -1000, wa.Left, wa.Top},                   // up and left
      {screen.Right - 10, 100, screen.Right - 10, 100},  // ten columns still on screen: stays
      {100, -15, 100, -15},                              // five title rows on screen: stays
  };
  for (const Case& c : cases) {
    Store(kMainKey, {c.left, c.top, 222, 124, 0});
    auto form = Start();
    EXPECT_EQ(form->Left(), c.expectedLeft) << c.left << ", " << c.top;
    EXPECT_EQ(form->Top(), c.expectedTop) << c.left << ", " << c.top;
    form->OnDestroy = nullptr;
  }
}

TEST(ReachablePlacement, TitleAreaOnAnyScreenDecides) {
  // Two screens side by side; the primary's work area leaves 30 rows for a panel.
  const std::vector<TRect> screens = {Bounds(0, 0, 1280, 1024), Bounds(1280, 0, 1920, 1080)};
  const TRect wa = Bounds(0, 0, 1280, 994);
  struct Case {
    TRect place, expected;
  };
  // The title counts as 20 rows: from -15 five remain visible, from -20 none. Screens decide
  // whether a window is reachable, the work area only where it is moved, so a top of 1010 stays
  // although the work area ends at 994. For the oversized window 1280 - 2000 would be negative,
  // and the left and top edges win at 0, 0.
  const Case cases[] = {
      {Bounds(300, 260, 222, 124), Bounds(300, 260, 222, 124)},
      {Bounds(2500, 900, 222, 124), Bounds(2500, 900, 222, 124)},  // on the second screen
      {Bounds(1270, 500, 222, 124), Bounds(1270, 500, 222, 124)},  // across the seam
      {Bounds(3500, 100, 222, 124), Bounds(1058, 100, 222, 124)},  // 1280 - 222
      {Bounds(-400, 100, 222, 124), Bounds(0, 100, 222, 124)},
      {Bounds(100, -15, 222, 124), Bounds(100, -15, 222, 124)},    // rows 0..4 of the title on screen
      {Bounds(100, -20, 222, 124), Bounds(100, 0, 222, 124)},      // the whole title above
      {Bounds(100, 1010, 222, 124), Bounds(100, 1010, 222, 124)},  // rows 1010..1023 on screen
      {Bounds(100, 1080, 222, 124), Bounds(100, 870, 222, 124)},   // 994 - 124
      {Bounds(5000, 5000, 2000, 1500), Bounds(0, 0, 2000, 1500)},  // larger than the work area
  };
  for (const Case& c : cases) {
    TRect r = ReachablePlacement(c.place, screens, wa);
    EXPECT_EQ(r, c.expected) << c.place.Left << ", " << c.place.Top << " -> " << r.Left << ", " << r.Top;
  }
  // With no screens to test against, the placement comes back unchanged.
  EXPECT_EQ(ReachablePlacement(Bounds(9000, 9000, 10, 10), {}, wa), Bounds(9000, 9000, 10, 10));
}

// After a monitor change the whole title must be on the monitors: openbox
// leaves a window of a removed monitor with a few pixels on the next one.
TEST(ReachablePlacement, AfterAMonitorChangeTheWholeTitleDecides) {
  const std::vector<TRect> screens = {Bounds(0, 0, 1280, 1024), Bounds(1280, 0, 1920, 1080)};
  const TRect wa = Bounds(0, 0, 1280, 994);
  struct Case {
    std::vector<TRect> screens;
    TRect place, expected;
  };
  const Case cases[] = {
      {screens, Bounds(300, 260, 222, 124), Bounds(300, 260, 222, 124)},
      {screens, Bounds(1270, 500, 222, 124), Bounds(1270, 500, 222, 124)},       // across the seam
      {screens, Bounds(1270, 1010, 222, 124), Bounds(1058, 870, 222, 124)},      // the seam, below the left one
      {{screens[0]}, Bounds(1258, 300, 222, 124), Bounds(1058, 300, 222, 124)},  // 22 pixels on the one left
      {{screens[0]}, Bounds(-5, 300, 222, 124), Bounds(0, 300, 222, 124)},
      {{screens[0]}, Bounds(100, -1, 222, 124), Bounds(100, 0, 222, 124)},
      {{screens[0], screens[0]}, Bounds(1200, 300, 222, 124), Bounds(1058, 300, 222, 124)},  // a mirror
  };
  for (const Case& c : cases) {
    TRect r = ReachablePlacement(c.place, c.screens, wa, tsWhole);
    EXPECT_EQ(r, c.expected) << c.place.Left << ", " << c.place.Top << " -> " << r.Left << ", " << r.Top;
  }
}

TEST_F(WindowState, OnlyOnAFormAndOnlyOnePerForm) {
  TComponent notAForm(nullptr);
  try {
    TZoCCompRegWdwState wrong(&notAForm);
    ADD_FAILURE() << "accepted a component that is not a form";
  } catch (const ERvCustomWdwState& e) {
    EXPECT_STREQ(e.what(), "Window state components must be placed on a form");
  }
  auto form = Start(woIgnoreSize, false);
  try {
    // The constructor throws, so the language frees the memory and no pointer is kept. The count
    // of 1 below shows that the rejected component did not stay on the form's list.
    new TZoCCompRegWdwState(form.get());
    ADD_FAILURE() << "accepted a second component";
  } catch (const ERvCustomWdwState& e) {
    EXPECT_STREQ(e.what(),
                 "Only one window state component is permitted on a form: deformreg is already present on pickerform");
  }
  EXPECT_EQ(form->ComponentCount(), 1);
  form->OnDestroy = nullptr;
}

TEST_F(WindowState, DefaultKeyAndAutomaticSaveAndRestore) {
  // No key is set and no handlers are attached, so saving and restoring rest on AutoSaveRestore
  // alone. Both forms bear the same name, which ends the default key, so the second reads what the
  // first wrote. The returned component pointer is good only as long as the form lives.
  auto makeForm = [] {
    auto form = std::make_unique<TForm>(nullptr);
    form->BeginLoading();
    form->SetName("recentform");
    form->SetBounds(400, 148, 222, 200);
    auto* state = new TZoCCompRegWdwState(form.get());
    state->AutoSaveRestore = true;
    form->AfterConstruction();
    return std::pair{std::move(form), state};
  };
  auto [form, state] = makeForm();
  EXPECT_EQ(state->SubKey(), "\\Software\\test_desktop\\Window\\recentform");
  form->Show();
  form->SetBounds(500, 300, 222, 200);
  form.reset();  // the window goes: recorded without being asked
  EXPECT_EQ(Stored("\\Software\\test_desktop\\Window\\recentform"), (Placement{500, 300, 222, 200, 0}));

  auto [again, state2] = makeForm();
  again->Show();  // restored without being asked
  EXPECT_EQ(again->Left(), 500);
  EXPECT_EQ(again->Top(), 300);
}

TEST_F(WindowState, KeyCanBeChangedOnEachUseAndOtherRootsAreNotThere) {
  auto form = Start();
  // Root and key arrive by reference holding the component's own settings, and what the handler
  // puts in key is where that one recording goes.
  form->deformreg->OnGetRegData = [](TRegRootKey& root, std::string& key) {
    EXPECT_EQ(root, rkCurrentUser);
    EXPECT_EQ(key, kMainKey);
    key = "Software\\Korvane\\Elsewhere";
  };
  form->deformreg->RecordPlacement();
  EXPECT_EQ(Stored("Software\\Korvane\\Elsewhere"), (Placement{205, 148, 222, 124, 0}));
  // Cleared before the root changes, because the handler expects rkCurrentUser and would send the
  // recording to the other key.
  form->deformreg->OnGetRegData = nullptr;
  form->deformreg->RootKey = rkLocalMachine;
  form->deformreg->RecordPlacement();
  EXPECT_FALSE(Stored(kMainKey));
  form->OnDestroy = nullptr;
}

}  // namespace
