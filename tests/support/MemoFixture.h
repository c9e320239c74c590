// A fixture for the memos' tests: a fresh form holding a memo, the memo's
// real editor (a QPlainTextEdit placed in the form's window) and the input a
// user gives it, sent as the desktop sends it.
//
// Form is a test form built with `new Form`; MemoMember names its memo
// (&Form::memo), a TMemo or any control that hands out its editor through
// ChildWidget(). Each test gets its own form; the form goes after the test.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

template <class Form, auto MemoMember>
class MemoFixture : public ::testing::Test {
 protected:
  using Memo = std::remove_reference_t<decltype(*(std::declval<Form&>().*MemoMember))>;

  void SetUp() override {
    form = new Form;
    memo = form->*MemoMember;
    editor = qobject_cast<QPlainTextEdit*>(memo->ChildWidget());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override { delete form; }

  // Shows the form and waits until it is the active window.
  void ShowActive() {
    form->Show();
    form->SetFocus();
    for (int i = 0; i < 50 && !form->Active(); ++i) QApplication::processEvents();
    ASSERT_TRUE(form->Active());
  }
  // One key event to the editor.
  void Key(QEvent::Type type, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(editor, &e);
  }
  // A key pressed and released.
  void Type(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Key(QEvent::KeyPress, key, text, mods);
    Key(QEvent::KeyRelease, key, text, mods);
  }
  // Each character as one key: letters as their keys, anything else as an unknown key with its text.
  void TypeText(const QString& s) {
    for (QChar c : s) Type(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown, QString(c));
  }
  void CaretToEnd() {
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
  }
  // The pointer moving to (x, y) of the form's window.
  void HostMove(int x, int y) {
    QWidget* w = form->HostWidget();
    QPointF local(x, y);
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // A turn of the mouse wheel over the editor, in eighths of a degree (120 a notch).
  void Wheel(int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->viewport(), &e);
  }

  Form* form = nullptr;
  Memo* memo = nullptr;
  QPlainTextEdit* editor = nullptr;
};
