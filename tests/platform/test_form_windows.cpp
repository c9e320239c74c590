// The forms' windows as the desktop sees them, on the offscreen platform:
// the one taskbar entry, windows that belong to others, minimising by the
// desktop, and modal forms over an always-on-top owner.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "platform/classlib/Forms.h"

namespace {

class TPlainForm : public TForm {
 public:
  TPlainForm(TComponent* owner, const std::string& caption, TWindowKind kind, int left) : TForm(owner) {
    SetCaption(caption);
    SetWindowKind(kind);
    SetBounds(left, 100, 222, 124);
  }
};

// A main window, a palette that belongs to it and a dialog that belongs to
// the palette, as the program has them.
class FormWindows : public testing::Test {
 protected:
  void SetUp() override {
    main = new TPlainForm(Application, "Korvane - Main", wkNormal, 100);
    Application->SetMainForm(main);
    palette = new TPlainForm(Application, "Palette", wkUtility, 400);
    dialog = new TPlainForm(Application, "Dialog", wkDialog, 700);
    dialog->SetPopupParent(palette);
  }
  void TearDown() override {
    Application->OnMinimize = nullptr;
    Application->OnRestore = nullptr;
    Application->Restore();
    delete dialog;
    delete palette;
    delete main;
    Application->SetMainForm(nullptr);
  }
  static QWindow* WindowOf(TForm* f) { return f->HostWidget()->windowHandle(); }

  TForm* main = nullptr;
  TForm* palette = nullptr;
  TForm* dialog = nullptr;
};

TEST_F(FormWindows, OnlyTheMainWindowHasATaskbarEntryTheOthersAreTransientForTheirOwners) {
  main->Show();
  dialog->Show();  // before its owner ever showed
  palette->Show();
  QApplication::processEvents();

  EXPECT_TRUE(main->HasTaskbarEntry());
  EXPECT_EQ(main->HostWidget()->windowTitle(), "Mavisto 1.5");  // the application's title, not the caption
  EXPECT_EQ(main->HostWidget()->windowIconText(), "Mavisto 1.5");
  EXPECT_EQ(WindowOf(main)->transientParent(), nullptr);

  struct Case {
    TForm* form;
    TForm* owner;
    Qt::WindowType type;
    const char* title;
  } cases[] = {{palette, main, Qt::Tool, "Palette"}, {dialog, palette, Qt::Dialog, "Dialog"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_FALSE(c.form->HasTaskbarEntry());
    EXPECT_EQ(c.form->PopupParent(), c.owner);
    EXPECT_EQ(c.form->HostWidget()->windowType(), c.type);
    EXPECT_TRUE(c.form->HostWidget()->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(WindowOf(c.form), nullptr);
    EXPECT_EQ(WindowOf(c.form)->transientParent(), WindowOf(c.owner));
    EXPECT_EQ(c.form->HostWidget()->windowTitle(), c.title);
  }
}

TEST_F(FormWindows, AnOwnerGoingAwayLeavesItsWindowsAlive) {
  palette->Show();
  dialog->Show();
  QApplication::processEvents();
  delete palette;
  palette = nullptr;
  // The dialog's window was a child of the palette's: it must outlive it.
  EXPECT_EQ(dialog->PopupParent(), main);
  dialog->Hide();
  dialog->Show();
  EXPECT_TRUE(dialog->HostWidget()->isVisible());
  EXPECT_EQ(WindowOf(dialog)->transientParent(), WindowOf(main));
}

// The desktop iconifies one of the windows (a taskbar button, a shortcut):
// the whole application goes, as with its own Minimize, and comes back with
// the main window.
TEST_F(FormWindows, IconifiedByTheDesktopTheApplicationMinimisesAndComesBackWhole) {
  for (bool iconifyPalette : {false, true}) {
    SCOPED_TRACE(iconifyPalette ? "palette iconified" : "main window iconified");
    int minimised = 0, restored = 0;
    Application->OnMinimize = [&](TObject*) { ++minimised; };
    Application->OnRestore = [&](TObject*) { ++restored; };
    main->Show();
    palette->Show();
    main->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return main->Active(); }, 2000));

    WindowOf(iconifyPalette ? palette : main)->setWindowStates(Qt::WindowMinimized);
    ASSERT_TRUE(PumpUntil([&] { return Application->Minimized(); }, 2000));
    EXPECT_EQ(main->WindowState(), wsMinimized);
    EXPECT_FALSE(palette->HostWidget()->isVisible());
    EXPECT_TRUE(palette->Visible());  // it comes back
    EXPECT_EQ(minimised, 1);

    WindowOf(main)->setWindowStates(Qt::WindowNoState);
    ASSERT_TRUE(PumpUntil([&] { return !Application->Minimized(); }, 2000));
    EXPECT_TRUE(palette->HostWidget()->isVisible());
    EXPECT_FALSE(palette->HostWidget()->isMinimized());
    EXPECT_EQ(main->WindowState(), wsNormal);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(minimised, 1);
    EXPECT_TRUE(PumpUntil([&] { return main->Active(); }, 2000));  // the keyboard goes back where it was
  }
}

TEST_F(FormWindows, AModalFormEndsWhenGivenAResultOrHiddenAndNotWhenShownAgainAtOnce) {
  main->Show();
  QTimer::singleShot(0, [&] { dialog->SetModalResult(mrOk); });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(dialog->Visible());
  QTimer::singleShot(0, [&] { dialog->Hide(); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // Hidden and shown again by one handler: still the modal form.
  QTimer::singleShot(0, [&] {
    dialog->Hide();
    dialog->Show();
  });
  QTimer::singleShot(50, [&] { dialog->SetModalResult(mrYes); });
  EXPECT_EQ(dialog->ShowModal(), mrYes);
}

TEST_F(FormWindows, ModalFormStaysAboveAnAlwaysOnTopOwnerAndGivesTheFocusBack) {
  main->SetFormStyle(fsStayOnTop);
  main->Show();
  palette->Show();
  main->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return main->Active(); }, 2000));
  dialog->SetPopupParent(main);

  bool seen = false, onTop = false;
  QWindow* owner = nullptr;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!dialog->Active()) return;
    seen = true;
    onTop = dialog->Topmost();
    owner = WindowOf(dialog)->transientParent();
    dialog->Close();
  });
  closer.start(5);
  dialog->ShowModal();
  closer.stop();

  ASSERT_TRUE(seen);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(owner, WindowOf(main));
  EXPECT_FALSE(dialog->Topmost());  // it only borrowed the state
  EXPECT_TRUE(main->Topmost());
  EXPECT_TRUE(PumpUntil([&] { return main->Active(); }, 2000));
  EXPECT_FALSE(palette->Active());
}

}  // namespace
