// Clipboard and hints through the class library on the offscreen platform.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "platform/os/Clipbrd.h"
#include "platform/classlib/Forms.h"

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

TEST(Hints, ShowAfterHintPauseOnlyForControlsThatAskForThem) {
  TForm form(nullptr);
  form.AfterConstruction();
  form.SetBounds(100, 100, 60, 20);
  auto* withHint = new TGraphicControl(&form);
  withHint->SetParent(&form);
  withHint->SetBounds(0, 0, 30, 20);
  withHint->SetHint("Copy RGB Value");
  withHint->SetShowHint(true);
  auto* silent = new TGraphicControl(&form);
  silent->SetParent(&form);
  silent->SetBounds(30, 0, 30, 20);
  // This control has a hint text but never turns on ShowHint, so the text alone must not raise a
  // tip.
  silent->SetHint("never shown");
  form.Show();
  // With a pause of 100 ms, the first check falls at about 40 ms and the second at about 190 ms.
  Application->HintPause = 100;
  // With y fixed at 5, x picks the control: 5 lies in the left one (0 to 29), 40 in the silent one
  // (30 to 59).
  auto move = [&](int x) {
    QPointF p(x, 5);
    QMouseEvent e(QEvent::MouseMove, p, form.HostWidget()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.HostWidget(), &e);
  };
  move(5);
  PumpFor(40);
  EXPECT_FALSE(QToolTip::isVisible());  // not before the pause
  PumpFor(150);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Copy RGB Value");
  move(40);
  PumpFor(450);  // the tip fades out within 300 ms
  EXPECT_FALSE(QToolTip::isVisible());
  // Application outlives this test, so the pause must not stay shortened for later ones.
  Application->HintPause = 500;
}

}  // namespace
