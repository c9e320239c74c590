#include "platform/qt/MemoEditor.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

#include "platform/classlib/Forms.h"
#include "platform/classlib/IMemoEditor.h"
#include "platform/classlib/QtBridge.h"
#include "platform/qt/InputBridge.h"

namespace {

// toPlainText gives line feeds while selectedText gives paragraph separators, so counts taken from
// either must accept both.
bool IsBreak(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

// Characters in the 8-bit text: a line break is CR LF there, and a
// character outside the 16-bit range is one "?".
int EightBitLength(const QString& s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
    n += IsBreak(s[i]) ? 2 : 1;
  }
  return n;
}

// The longest start of s that fits in `room` 8-bit characters.
QString FitPrefix(const QString& s, int room) {
  int n = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    qsizetype step = (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    int cost = IsBreak(s[i]) ? 2 : 1;
    // Stops before a character that would only half fit: with room 3, "ab" and a line break give
    // "ab", because the break costs 2 and would make 4.
    if (n + cost > room) break;
    n += cost;
    i += step;
  }
  return s.left(i);
}

// The character a key types in the 8-bit world, 0 for none.
char CharOf(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return '\r';
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return 0;  // moves the focus
  QString t = e->text();
  if (t.isEmpty()) return 0;
  return t[0].unicode() < 256 ? char(t[0].unicode()) : '?';
}

// What a key inserts into the text, empty for none.
QString InsertedBy(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return QStringLiteral("\n");
  QString t = e->text();
  if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127) return {};
  return t;
}

}  // namespace

QString MemoEditor::Normalize(QString s) {
  // Pairs go first; replacing a lone CR before them would turn one CR LF into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  s.replace(QChar::ParagraphSeparator, u'\n');
  s.replace(QChar::LineSeparator, u'\n');
  return s;
}

MemoEditor::MemoEditor(TCustomMemo* memo) : memo_(memo) {
  setFrameStyle(QFrame::NoFrame);
  setTabChangesFocus(true);
  document()->setDocumentMargin(1);
  connect(document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
    changeAt_ = at;
    changeAdded_ = added;
  });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // A cut changes the text again, and that change is the one reported.
    if (KeepWithinLimit()) return;
    if (Live() && memo_->CanApply()) TMemoEditorAccess::Change(*memo_);
  });
}

void MemoEditor::SetProgramText(const QString& text) {
  programText_ = true;
  setPlainText(text);
  programText_ = false;
}

bool MemoEditor::KeepWithinLimit() {
  if (programText_ || !Live() || memo_->MaxLength() <= 0 || changeAdded_ <= 0) return false;
  const int excess = EightBitLength(toPlainText()) - memo_->MaxLength();
  if (excess <= 0) return false;
  // Only what the change added goes, never text that was there before (the
  // program's own may be longer than the limit).
  QTextCursor cut(document());
  const int end = document()->characterCount() - 1;  // without the document's closing break
  const int from = std::clamp(changeAt_, 0, end), to = std::clamp(changeAt_ + changeAdded_, from, end);
  cut.setPosition(from);
  cut.setPosition(to, QTextCursor::KeepAnchor);
  const QString added = cut.selectedText();
  const int keep = int(FitPrefix(added, std::max(0, EightBitLength(added) - excess)).size());
  changeAdded_ = 0;
  cut.setPosition(from + keep);
  cut.setPosition(to, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  return true;
}

bool MemoEditor::Live() const {
  if (!memo_ || memo_->Destroying()) return false;
  TForm* f = memo_->ParentForm();
  return !(f && f->Destroying());
}

// The selection is left out of the used length because new text replaces it. With a limit of 10,
// "ab", a break and "cd" use 6; selecting "b" brings that to 5 and leaves room for 5. A limit of 0
// or less means none, and a text already over the limit gives 0.
int MemoEditor::Room() const {
  if (!memo_ || memo_->MaxLength() <= 0) return INT_MAX;
  int used = EightBitLength(toPlainText()) - EightBitLength(textCursor().selectedText());
  return std::max(0, memo_->MaxLength() - used);
}

TPoint MemoEditor::ToControl(QPointF viewportPos) const {
  QPoint p = viewport()->mapTo(this, viewportPos.toPoint());
  TRect r = TMemoEditorAccess::EditorRect(*memo_);
  return {p.x() + r.Left, p.y() + r.Top};
}

int MemoEditor::FirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

bool MemoEditor::event(QEvent* e) {
  // The filter has to follow the parent: here parentWidget() is still the old one, and at
  // ParentChange it is already the new one.
  if (e->type() == QEvent::ParentAboutToChange && parentWidget()) parentWidget()->removeEventFilter(this);
  if (e->type() == QEvent::ParentChange && parentWidget()) parentWidget()->installEventFilter(this);
  return QPlainTextEdit::event(e);
}

bool MemoEditor::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Leave && Live())
    TMemoEditorAccess::PointerOverBorder(*memo_, false);
  return QPlainTextEdit::eventFilter(watched, e);
}

void MemoEditor::keyPressEvent(QKeyEvent* e) {
  if (!Live()) return QPlainTextEdit::keyPressEvent(e);
  unsigned short key = VirtualKey(e);
  TMemoEditorAccess::KeyDown(*memo_, key, ShiftOf(e->modifiers()));
  if (!Live()) return;
  if (key == 0) return e->accept();
  QString inserted = InsertedBy(e);
  bool replaced = false;
  if (char ch = CharOf(e)) {
    char before = ch;
    TMemoEditorAccess::KeyPress(*memo_, ch);
    if (!Live()) return;
    if (ch == 0) return e->accept();
    if (ch != before) {
      replaced = true;
      unsigned char u = static_cast<unsigned char>(ch);
      inserted = ch == '\r' ? QStringLiteral("\n") : u >= 32 && u != 127 ? QString(QChar(u)) : QString();
    }
  }
  if (!inserted.isEmpty() && !isReadOnly() && EightBitLength(inserted) > Room()) {
    QApplication::beep();
    return e->accept();
  }
  if (replaced) {
    if (!inserted.isEmpty() && !isReadOnly()) insertPlainText(inserted);
    return e->accept();
  }
  if (inserted == QStringLiteral("\n") && (e->modifiers() & Qt::ShiftModifier)) {
    // Shift+Enter would make a soft break, which the 8-bit text cannot tell
    // from a line break: make it a plain one.
    QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat());
    return QPlainTextEdit::keyPressEvent(&plain);
  }
  QPlainTextEdit::keyPressEvent(e);
}

void MemoEditor::keyReleaseEvent(QKeyEvent* e) {
  if (Live()) {
    unsigned short key = VirtualKey(e);
    TMemoEditorAccess::KeyUp(*memo_, key, ShiftOf(e->modifiers()));
    if (key == 0) return e->accept();
  }
  QPlainTextEdit::keyReleaseEvent(e);
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty() && Live()) {
    QString commit = Normalize(e->commitString());
    QString fit = FitPrefix(commit, Room());
    // The part that fits is committed with the same preedit text and replacement range. A commit
    // changed only by Normalize takes this path too, without the beep.
    if (fit != e->commitString()) {
      if (fit.size() < commit.size()) QApplication::beep();
      QInputMethodEvent cut(e->preeditString(), e->attributes());
      cut.setCommitString(fit, e->replacementStart(), e->replacementLength());
      return QPlainTextEdit::inputMethodEvent(&cut);
    }
  }
  QPlainTextEdit::inputMethodEvent(e);
}

void MemoEditor::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText() || isReadOnly()) return;
  QString text = Normalize(source->text());
  QString fit = FitPrefix(text, Room());
  if (fit.size() < text.size()) QApplication::beep();
  // Inserting an empty string would still remove the selection.
  if (fit.isEmpty()) return;
  insertPlainText(fit);
  ensureCursorVisible();
}

void MemoEditor::dropEvent(QDropEvent* e) {
  if (memo_ && memo_->MaxLength() > 0 && e->mimeData() && e->mimeData()->hasText()) {
    // A move inside the editor takes the selection out before inserting it.
    bool inside = e->source() == this || e->source() == viewport();
    int used = EightBitLength(toPlainText());
    // With a limit of 10, a full text and 4 characters selected, a move leaves 6 used and 4 free,
    // so it passes; a copy finds 0 free and is refused whole, where a paste would be trimmed.
    if (inside && e->dropAction() == Qt::MoveAction) used -= EightBitLength(textCursor().selectedText());
    if (EightBitLength(Normalize(e->mimeData()->text())) > memo_->MaxLength() - used) {
      QApplication::beep();
      return e->ignore();
    }
  }
  QPlainTextEdit::dropEvent(e);
}

void MemoEditor::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  if (!Live() || memo_->Focused()) return;
  TMemoEditorAccess::FocusEntered(*memo_);
}

void MemoEditor::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (!Live() || !memo_->Focused()) return;
  Qt::FocusReason why = e->reason();
  if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return;
  if (why == Qt::MouseFocusReason && QApplication::focusWidget() == parentWidget()) {
    // A click on a windowless control: those cannot take the focus.
    QTimer::singleShot(0, this, [this] {
      if (Live() && memo_->Focused() && QApplication::focusWidget() == parentWidget()) setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  TMemoEditorAccess::FocusLeft(*memo_);
}

void MemoEditor::enterEvent(QEnterEvent* e) {
  QPlainTextEdit::enterEvent(e);
  if (Live()) TMemoEditorAccess::PointerOverEditor(*memo_, true);
}

void MemoEditor::leaveEvent(QEvent* e) {
  QPlainTextEdit::leaveEvent(e);
  if (!Live()) return;
  // Left into the memo's own border: still over the memo, and the form
  // reports when the pointer leaves that.
  if (QWidget* host = parentWidget()) {
    TRect r = memo_->BoundsRect();
    TPoint o = memo_->ClientToForm({0, 0});
    QPoint p = host->mapFromGlobal(QCursor::pos());
    if (QRect(o.X, o.Y, r.Width(), r.Height()).contains(p) && host->rect().contains(p))
      TMemoEditorAccess::PointerOverBorder(*memo_, true);
  }
  TMemoEditorAccess::PointerOverEditor(*memo_, false);
}

void MemoEditor::mousePressEvent(QMouseEvent* e) {
  QPlainTextEdit::mousePressEvent(e);
  if (!Live()) return;
  TPoint p = ToControl(e->position());
  memo_->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
}

void MemoEditor::mouseMoveEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseMoveEvent(e);
  if (!Live()) return;
  TPoint p = ToControl(e->position());
  memo_->MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
}

void MemoEditor::mouseReleaseEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseReleaseEvent(e);
  if (!Live()) return;
  TPoint p = ToControl(e->position());
  memo_->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
  // Click follows MouseUp and needs the left button released over the viewport, so dragging out
  // before letting go cancels it.
  if (Live() && e->button() == Qt::LeftButton && viewport()->rect().contains(e->position().toPoint())) memo_->Click();
}

void MemoEditor::wheelEvent(QWheelEvent* e) {
  int delta = e->angleDelta().y();
  if (delta != 0 && Live()) {
    QPoint g = e->globalPosition().toPoint();
    if (TMemoEditorAccess::MouseWheel(*memo_, ShiftOf(e->modifiers(), e->buttons()), delta, {g.x(), g.y()}))
      return e->accept();
  }
  QPlainTextEdit::wheelEvent(e);
}
