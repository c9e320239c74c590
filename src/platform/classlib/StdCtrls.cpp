#include "platform/classlib/StdCtrls.h"

#include "platform/qt/InputBridge.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

#include "platform/classlib/Forms.h"
#include "platform/qt/QtBridge.h"

namespace {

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
    if (n + cost > room) break;
    n += cost;
    i += step;
  }
  return s.left(i);
}

// One kind of line break inside the editor.
QString Normalize(QString s) {
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  s.replace(QChar::ParagraphSeparator, u'\n');
  s.replace(QChar::LineSeparator, u'\n');
  return s;
}

std::string EightBit(const QString& s) {
  QString t = Normalize(s);
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToLatin1(t);
}

int CodePoints(const QString& s, qsizetype units) {
  int n = 0;
  for (qsizetype i = 0; i < units && i < s.size(); ++i, ++n)
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
  return n;
}

qsizetype UnitsFor(const QString& s, int codePoints) {
  qsizetype i = 0;
  for (int n = 0; n < codePoints && i < s.size(); ++n)
    i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
  return i;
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

// ---------------------------------------------------------------- the editor

class MemoEditor : public QPlainTextEdit {
 public:
  explicit MemoEditor(TCustomMemo* memo) : memo_(memo) {
    setFrameStyle(QFrame::NoFrame);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      if (Live() && memo_->CanApply()) memo_->Change();
    });
  }

  TCustomMemo* memo_;

  bool Live() const {
    if (!memo_ || memo_->Destroying()) return false;
    TForm* f = memo_->ParentForm();
    return !(f && f->Destroying());
  }

  // 8-bit characters that may still be added in place of the selection.
  int Room() const {
    if (!memo_ || memo_->MaxLength() <= 0) return INT_MAX;
    int used = EightBitLength(toPlainText()) - EightBitLength(textCursor().selectedText());
    return std::max(0, memo_->MaxLength() - used);
  }

  TPoint ToControl(QPointF viewportPos) const {
    QPoint p = viewport()->mapTo(this, viewportPos.toPoint());
    TRect r = memo_->ChildRect();
    return {p.x() + r.Left, p.y() + r.Top};
  }

  int FirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ParentAboutToChange && parentWidget()) parentWidget()->removeEventFilter(this);
    if (e->type() == QEvent::ParentChange && parentWidget()) parentWidget()->installEventFilter(this);
    return QPlainTextEdit::event(e);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Leave && Live()) memo_->SetPointerPart(true, false);
    return QPlainTextEdit::eventFilter(watched, e);
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (!Live()) return QPlainTextEdit::keyPressEvent(e);
    unsigned short key = VirtualKey(e);
    memo_->KeyDown(key, ShiftOf(e->modifiers()));
    if (!Live()) return;
    if (key == 0) return e->accept();
    QString inserted = InsertedBy(e);
    bool replaced = false;
    if (char ch = CharOf(e)) {
      char before = ch;
      memo_->KeyPress(ch);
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

  void keyReleaseEvent(QKeyEvent* e) override {
    if (Live()) {
      unsigned short key = VirtualKey(e);
      memo_->KeyUp(key, ShiftOf(e->modifiers()));
      if (key == 0) return e->accept();
    }
    QPlainTextEdit::keyReleaseEvent(e);
  }

  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!e->commitString().isEmpty() && Live()) {
      QString commit = Normalize(e->commitString());
      QString fit = FitPrefix(commit, Room());
      if (fit != e->commitString()) {
        if (fit.size() < commit.size()) QApplication::beep();
        QInputMethodEvent cut(e->preeditString(), e->attributes());
        cut.setCommitString(fit, e->replacementStart(), e->replacementLength());
        return QPlainTextEdit::inputMethodEvent(&cut);
      }
    }
    QPlainTextEdit::inputMethodEvent(e);
  }

  void insertFromMimeData(const QMimeData* source) override {
    if (!source || !source->hasText() || isReadOnly()) return;
    QString text = Normalize(source->text());
    QString fit = FitPrefix(text, Room());
    if (fit.size() < text.size()) QApplication::beep();
    if (fit.isEmpty()) return;
    insertPlainText(fit);
    ensureCursorVisible();
  }

  void dropEvent(QDropEvent* e) override {
    if (memo_ && memo_->MaxLength() > 0 && e->mimeData() && e->mimeData()->hasText()) {
      // A move inside the editor takes the selection out before inserting it.
      bool inside = e->source() == this || e->source() == viewport();
      int used = EightBitLength(toPlainText());
      if (inside && e->dropAction() == Qt::MoveAction) used -= EightBitLength(textCursor().selectedText());
      if (EightBitLength(Normalize(e->mimeData()->text())) > memo_->MaxLength() - used) {
        QApplication::beep();
        return e->ignore();
      }
    }
    QPlainTextEdit::dropEvent(e);
  }

  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    if (!Live() || memo_->focused_) return;
    memo_->focused_ = true;
    memo_->DoEnter();
  }

  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    if (!Live() || !memo_->focused_) return;
    Qt::FocusReason why = e->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return;
    if (why == Qt::MouseFocusReason && QApplication::focusWidget() == parentWidget()) {
      // A click on a windowless control: those cannot take the focus.
      QTimer::singleShot(0, this, [this] {
        if (Live() && memo_->focused_ && QApplication::focusWidget() == parentWidget()) setFocus(Qt::OtherFocusReason);
      });
      return;
    }
    memo_->focused_ = false;
    memo_->DoExit();
  }

  void enterEvent(QEnterEvent* e) override {
    QPlainTextEdit::enterEvent(e);
    if (Live()) memo_->SetPointerPart(false, true);
  }

  void leaveEvent(QEvent* e) override {
    QPlainTextEdit::leaveEvent(e);
    if (!Live()) return;
    // Left into the memo's own border: still over the memo, and the form
    // reports when the pointer leaves that.
    if (QWidget* host = parentWidget()) {
      TRect r = memo_->BoundsRect();
      TPoint o = memo_->ClientToForm({0, 0});
      QPoint p = host->mapFromGlobal(QCursor::pos());
      if (QRect(o.X, o.Y, r.Width(), r.Height()).contains(p) && host->rect().contains(p))
        memo_->SetPointerPart(true, true);
    }
    memo_->SetPointerPart(false, false);
  }

  void mousePressEvent(QMouseEvent* e) override {
    QPlainTextEdit::mousePressEvent(e);
    if (!Live()) return;
    TPoint p = ToControl(e->position());
    memo_->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    QPlainTextEdit::mouseMoveEvent(e);
    if (!Live()) return;
    TPoint p = ToControl(e->position());
    memo_->MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    QPlainTextEdit::mouseReleaseEvent(e);
    if (!Live()) return;
    TPoint p = ToControl(e->position());
    memo_->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.X, p.Y);
    if (Live() && e->button() == Qt::LeftButton && viewport()->rect().contains(e->position().toPoint()))
      memo_->Click();
  }

  void wheelEvent(QWheelEvent* e) override {
    int delta = e->angleDelta().y();
    if (delta != 0 && Live()) {
      QPoint g = e->globalPosition().toPoint();
      if (memo_->DoMouseWheel(ShiftOf(e->modifiers(), e->buttons()), delta, {g.x(), g.y()})) return e->accept();
    }
    QPlainTextEdit::wheelEvent(e);
  }
};

// ---------------------------------------------------------------- TCustomMemo

namespace {
std::optional<int>& WheelLinesOverride() {
  static std::optional<int> lines;
  return lines;
}
}  // namespace

int MouseWheelScrollLines() {
  int lines = WheelLinesOverride().value_or(QApplication::wheelScrollLines());
  return lines < 0 ? WHEEL_PAGESCROLL : lines;
}

void OverrideMouseWheelScrollLines(std::optional<int> lines) { WheelLinesOverride() = lines; }

TCustomMemo::TCustomMemo(TComponent* owner) : TNativeChildControl(owner) {
  TControl::SetColor(clWindow);
  SetChildWidget(new MemoEditor(this));
  SetBounds(0, 0, 185, 89);
  SetScrollBars(ssNone);
  ApplyPalette();
  FontChanged();
}

TCustomMemo::~TCustomMemo() {
  if (MemoEditor* e = Editor()) e->memo_ = nullptr;
}

MemoEditor* TCustomMemo::Editor() const { return static_cast<MemoEditor*>(ChildWidget()); }

std::string TCustomMemo::Text() const {
  MemoEditor* e = Editor();
  // NOTE: toPlainText turns each no-break space into a plain one; the raw
  // text keeps 0xA0 as typed (its paragraph separators become CR LF here).
  return e ? EightBit(e->document()->toRawText()) : std::string();
}

void TCustomMemo::SetText(const std::string& text) {
  if (MemoEditor* e = Editor()) e->setPlainText(Normalize(Latin1(text)));
}

int TCustomMemo::LineCount() const {
  MemoEditor* e = Editor();
  if (!e) return 0;
  QTextDocument* d = e->document();
  int n = d->blockCount();
  // A last line without characters is no line, as in a list of lines.
  if (n > 0 && d->lastBlock().length() <= 1) --n;
  return n;
}

std::string TCustomMemo::Lines(int index) const {
  MemoEditor* e = Editor();
  if (!e) return {};
  QTextBlock b = e->document()->findBlockByNumber(index);
  return b.isValid() ? EightBit(b.text()) : std::string();
}

int TCustomMemo::LineLength(int index) const {
  MemoEditor* e = Editor();
  if (!e) return 0;
  QTextBlock b = e->document()->findBlockByNumber(index);
  return b.isValid() ? CodePoints(b.text(), b.text().size()) : 0;
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  MemoEditor* e = Editor();
  if (!e) return;
  bool v = s == ssVertical || s == ssBoth, h = s == ssHorizontal || s == ssBoth;
  e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  if (MemoEditor* e = Editor()) e->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetReadOnly(bool v) {
  readOnly_ = v;
  if (MemoEditor* e = Editor()) e->setReadOnly(v);
}

void TCustomMemo::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  SyncChild();
  if (CanApply()) Invalidate();
}

TRect TCustomMemo::ChildRect() const {
  TRect r = ClientRect();
  if (borderStyle_ == bsSingle) r = {2, 2, std::max(2, r.Right - 2), std::max(2, r.Bottom - 2)};
  return r;
}

void TCustomMemo::SelectAll() {
  if (MemoEditor* e = Editor()) e->selectAll();
}

int TCustomMemo::SelLength() const { return int(SelText().size()); }

std::string TCustomMemo::SelText() const {
  MemoEditor* e = Editor();
  return e ? EightBit(e->textCursor().selectedText()) : std::string();
}

TPoint TCustomMemo::CaretPos() const {
  MemoEditor* e = Editor();
  if (!e) return {};
  QTextCursor c = e->textCursor();
  return {CodePoints(c.block().text(), c.positionInBlock()), c.blockNumber()};
}

void TCustomMemo::SetCaretPos(TPoint p) {
  MemoEditor* e = Editor();
  if (!e) return;
  QTextDocument* d = e->document();
  QTextBlock b = d->findBlockByNumber(std::clamp(p.Y, 0, d->blockCount() - 1));
  QTextCursor c(b);
  c.setPosition(b.position() + int(UnitsFor(b.text(), std::max(0, p.X))));
  e->setTextCursor(c);
}

int TCustomMemo::TopLine() const {
  MemoEditor* e = Editor();
  return e ? e->FirstVisibleLine() : 0;
}

void TCustomMemo::SetTopLine(int line) {
  MemoEditor* e = Editor();
  if (!e) return;
  // The scroll bar counts screen rows; a wrapped line has several.
  int value = 0;
  for (QTextBlock b = e->document()->begin(); b.isValid() && b.blockNumber() < line; b = b.next())
    value += std::max(1, b.lineCount());
  e->verticalScrollBar()->setValue(value);
}

bool TCustomMemo::ScrollLine(bool up) {
  MemoEditor* e = Editor();
  if (!e) return false;
  QScrollBar* sb = e->verticalScrollBar();
  int before = sb->value();
  sb->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
  return sb->value() != before;
}

bool TCustomMemo::ScrollPage(bool up) {
  MemoEditor* e = Editor();
  if (!e) return false;
  QScrollBar* sb = e->verticalScrollBar();
  int before = sb->value();
  sb->triggerAction(up ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
  return sb->value() != before;
}

void TCustomMemo::SetFocus() {
  MemoEditor* e = Editor();
  QWidget* host = HostWindow();
  if (!e || !host || !host->isVisible() || !e->isVisibleTo(host) || !e->isEnabled()) return;
  host->activateWindow();
  e->setFocus(Qt::OtherFocusReason);
}

void TCustomMemo::PostKeyPress(unsigned short key) {
  MemoEditor* e = Editor();
  if (!e) return;
  int qt = 0;
  QString text;
  switch (key) {
    case VK_TAB: qt = Qt::Key_Tab; text = QStringLiteral("\t"); break;
    case VK_RETURN: qt = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case VK_BACK: qt = Qt::Key_Backspace; text = QStringLiteral("\b"); break;
    case VK_ESCAPE: qt = Qt::Key_Escape; text = QString(QChar(27)); break;
    default:
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        qt = key;
        text = QString(QChar(key)).toLower();
      }
      break;
  }
  if (qt == 0) return;
  QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyPress, qt, Qt::NoModifier, text));
  QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyRelease, qt, Qt::NoModifier, text));
}

void TCustomMemo::SetColor(TColor c) {
  if (c == Color()) return;
  TNativeChildControl::SetColor(c);
  ApplyPalette();
  ColorChanged();
}

void TCustomMemo::SetEnabled(bool v) {
  if (v == Enabled()) return;
  TNativeChildControl::SetEnabled(v);
  EnabledChanged();
}

void TCustomMemo::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TNativeChildControl::SetBounds(left, top, width, height);
  if (resized) Resize();
}

void TCustomMemo::FontChanged() {
  if (MemoEditor* e = Editor()) e->setFont(ToQFont(Font()));
  ApplyPalette();
  Invalidate();
}

void TCustomMemo::ApplyPalette() {
  MemoEditor* e = Editor();
  if (!e) return;
  QPalette pal = e->palette();
  QColor base = ToQColor(Color());
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, base);
    pal.setColor(g, QPalette::Window, base);
    pal.setColor(g, QPalette::Text, ToQColor(g == QPalette::Disabled ? clGrayText : Font().Color));
    pal.setColor(g, QPalette::Highlight, ToQColor(clHighlight));
    pal.setColor(g, QPalette::HighlightedText, ToQColor(clHighlightText));
  }
  e->setPalette(pal);
}

void TCustomMemo::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(ClientRect());
  if (borderStyle_ == bsSingle) PaintBorder(canvas);
}

void TCustomMemo::PaintBorder(TCanvas& canvas) {
  auto edge = [&](TRect r, TColor upperLeft, TColor lowerRight) {
    canvas.Pen.Color = upperLeft;
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.Pen.Color = lowerRight;
    canvas.MoveTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom);
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Right, r.Bottom - 1);
  };
  canvas.Pen = TPen();
  edge(ClientRect(), clBtnShadow, clBtnHighlight);
  edge({1, 1, Width() - 1, Height() - 1}, cl3DDkShadow, cl3DLight);
}

void TCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A press on the border focuses the text, as on the classic desktop.
  SetFocus();
  TNativeChildControl::MouseDown(button, shift, x, y);
}

void TCustomMemo::MouseEnter() { SetPointerPart(true, true); }
void TCustomMemo::MouseLeave() { SetPointerPart(true, false); }

void TCustomMemo::SetPointerPart(bool host, bool over) {
  (host ? overHost_ : overEditor_) = over;
  bool now = overHost_ || overEditor_;
  if (now == pointerOver_) return;
  pointerOver_ = now;
  if (now)
    PointerEnter();
  else
    PointerLeave();
}

void TCustomMemo::PointerEnter() { TNativeChildControl::MouseEnter(); }
void TCustomMemo::PointerLeave() { TNativeChildControl::MouseLeave(); }

void TCustomMemo::Change() {
  if (OnChange) OnChange(this);
}
void TCustomMemo::KeyDown(unsigned short& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TCustomMemo::KeyUp(unsigned short& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TCustomMemo::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}
void TCustomMemo::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TCustomMemo::DoExit() {
  if (OnExit) OnExit(this);
}

bool TCustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (!handled) {
    if (wheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    if (wheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  }
  return handled;
}
