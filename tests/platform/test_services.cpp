// Clipboard and hints through the class library on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EventLoop.h"
#include "platform/os/Clipbrd.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Menus.h"

namespace {

TEST(Clipboard, HoldsExactlyThePlainTextGivenAsLatin1Bytes) {
  QApplication::clipboard()->setText("old content");
  // The old content must be replaced, not added to, so the check compares the whole text.
  CopyTextToClipboard("rgb(255,128,0)");
  EXPECT_EQ(QApplication::clipboard()->text(), "rgb(255,128,0)");
  CopyTextToClipboard("caf\xE9");  // one Latin-1 byte
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("caf\u00E9"));
  EXPECT_EQ(ClipboardText(), "caf\xE9");
  // Empty text has to clear the clipboard as well; if it were skipped, the accented word from
  // before would still be there.
  CopyTextToClipboard("");
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

// A form at 100, 100 whose left half is a control with a hint; a hint left
// behind stays for the whole test.
class Hints : public testing::Test {
 protected:
  void SetUp() override {
    form.AfterConstruction();
    form.SetBounds(100, 100, 60, 20);
    control->SetParent(&form);
    control->SetBounds(0, 0, 30, 20);
    control->SetShowHint(true);
    Application->HintHidePause = 60000;
  }
  void TearDown() override {
    Application->HintPause = pause_;
    Application->HintHidePause = hidePause_;
  }
  // Mouse input at x, 5 of the form, as the desktop delivers it.
  void Mouse(QEvent::Type type, int x) {
    QWidget* host = form.HostWidget();
    const QPointF p(x, 5);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, p, host->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(host, &e);
  }
  TForm form{nullptr};
  TGraphicControl* control = new TGraphicControl(&form);

 private:
  int pause_ = Application->HintPause, hidePause_ = Application->HintHidePause;
};

TEST_F(Hints, ShowAfterHintPauseOnlyForControlsThatAskForThem) {
  control->SetHint("Copy RGB Value");
  auto* silent = new TGraphicControl(&form);
  silent->SetParent(&form);
  silent->SetBounds(30, 0, 30, 20);
  silent->SetHint("never shown");
  form.Show();
  Application->HintPause = 100;
  QElapsedTimer sinceMove;
  sinceMove.start();
  Mouse(QEvent::MouseMove, 5);
  ASSERT_TRUE(PumpUntil([] { return QToolTip::isVisible(); }));
  // Not before the pause: a loaded machine only makes the hint later, and
  // the pause's timer may end 5 % early.
  EXPECT_GE(sinceMove.elapsed(), 95);
  EXPECT_EQ(QToolTip::text(), "Copy RGB Value");
  Mouse(QEvent::MouseMove, 40);
  EXPECT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }, 5000));  // it fades out, in 300 ms
}

// A hint belongs to a control under the pointer: whatever takes the pointer
// from it (a popup menu, a modal dialog, the window hiding) takes the hint
// with it, whether the hint shows already or is still due, and no hint
// shows while that lasts.
TEST_F(Hints, GoWhenTheirControlStopsBeingUnderThePointer) {
  Application->HintPause = 50;
  control->SetHint("Save as ...");
  TForm dialog(nullptr);
  dialog.AfterConstruction();
  dialog.SetBounds(300, 300, 80, 40);
  TPopupMenu menu(&form);
  menu.Items()->AddItem("Save as &Text File")->OnClick = [&](TObject*) { dialog.ShowModal(); };
  // Menus open at the pointer, as the program pops them up.
  auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

  struct Case {
    const char* what;
    std::function<void()> takeAway;  // run by a click on the control, or once the hint shows
    std::function<bool()> away;      // while it lasts
    std::function<void()> end;
  };
  const Case cases[] = {
      {"a popup menu", [&] { menu.Popup(105, 105); }, [&] { return popup() != nullptr; }, [&] { popup()->close(); }},
      {"a modal dialog", [&] { dialog.ShowModal(); }, [&] { return dialog.Visible(); },
       [&] { dialog.SetModalResult(mrCancel); }},
      // As a chosen menu item's handler runs: after the click is done.
      {"a modal dialog a moment later", [&] { QTimer::singleShot(0, [&] { dialog.ShowModal(); }); },
       [&] { return dialog.Visible(); }, [&] { dialog.SetModalResult(mrCancel); }},
      {"a popup menu whose item opens a modal dialog",
       [&] {
         QTimer::singleShot(20, [&] {
           QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");
           if (popup()) QApplication::sendEvent(popup(), &t);
         });
         menu.Popup(105, 105);
       },
       [&] { return dialog.Visible(); }, [&] { dialog.SetModalResult(mrCancel); }},
      {"the window hiding", [&] { form.Hide(); }, [&] { return !form.Visible(); }, [&] { form.Show(); }},
  };
  for (const Case& c : cases) {
    for (const bool hintFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (hintFirst ? ", the hint showing" : ", the hint due"));
      form.Show();
      QCursor::setPos(form.HostWidget()->mapToGlobal(QPoint(5, 5)));
      Mouse(QEvent::MouseMove, 45);  // beside the control, then onto it
      Mouse(QEvent::MouseMove, 5);
      if (!PumpUntil([] { return QToolTip::isVisible(); })) {
        ADD_FAILURE() << "no hint to begin with";
        continue;
      }

      // Looks every 5 ms while the pointer is taken away: the hint must go,
      // then stay away for ten pauses, then it ends.
      enum { kWaiting, kGoing, kWatching, kDone } phase = kWaiting;
      bool cameBack = false;
      QElapsedTimer since;
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, [&] {
        if (phase == kDone || (phase == kWaiting && !c.away())) return;
        if (phase == kWaiting) {
          phase = kGoing;
          since.start();
        }
        if (phase == kGoing && (!QToolTip::isVisible() || since.elapsed() > 5000)) {
          phase = kWatching;
          since.start();
          return;
        }
        if (phase != kWatching) return;
        cameBack = cameBack || QToolTip::isVisible();
        if (since.elapsed() < 10 * Application->HintPause) return;
        phase = kDone;
        c.end();
      });
      look.start(5);
      control->OnClick = [&](TObject*) { c.takeAway(); };
      if (hintFirst) {
        QTimer::singleShot(0, [&] { c.takeAway(); });
      } else {
        Mouse(QEvent::MouseButtonPress, 5);
        Mouse(QEvent::MouseButtonRelease, 5);
      }
      EXPECT_TRUE(PumpUntil([&] { return phase == kDone; }, 10000));
      EXPECT_EQ(phase == kDone && !cameBack, true) << "the hint stayed or came back";
      control->OnClick = nullptr;
      QToolTip::hideText();
      PumpUntil([] { return !QToolTip::isVisible(); });
      form.Hide();
    }
  }
}

}  // namespace
