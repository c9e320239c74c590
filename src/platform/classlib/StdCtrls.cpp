/*
 * Presents a Qt plain-text editor as a control of the class library. Setters keep their own copy
 * of a property and pass it to the editor, while text, selection and caret live only in the
 * editor's document. Text going in passes through Latin1 and Normalize, text coming out through
 * EightBit, and columns are converted between Qt's UTF-16 units and characters. Methods that need
 * the editor get it from Editor() and do nothing, or return an empty result, when it is null.
 */
#include "platform/classlib/StdCtrls.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "platform/classlib/Forms.h"
#include "platform/qt/MemoEditor.h"
#include "platform/qt/QtBridge.h"

namespace {

std::string EightBit(const QString& s) {
  // Normalizing first leaves "\n" as the only line break, so the replacement below cannot double
  // an existing CR.
  QString t = MemoEditor::Normalize(s);
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToLatin1(t);
}

// Counts a surrogate pair as one character: a letter, a pair and a letter are 4 units but 3
// characters. A limit that falls inside a pair counts the whole pair.
int CodePoints(const QString& s, qsizetype units) {
  int n = 0;
  for (qsizetype i = 0; i < units && i < s.size(); ++i, ++n)
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
  return n;
}

// The reverse of CodePoints: the offset returned never splits a surrogate pair, and a count beyond
// the text gives its full length.
qsizetype UnitsFor(const QString& s, int codePoints) {
  qsizetype i = 0;
  for (int n = 0; n < codePoints && i < s.size(); ++n)
    i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
  return i;
}

}  // namespace

// ---------------------------------------------------------------- TCustomMemo

namespace {
std::optional<int>& WheelLinesOverride() {
  static std::optional<int> lines;
  return lines;
}
}  // namespace

int MouseWheelScrollLines() {
  int lines = WheelLinesOverride().value_or(QApplication::wheelScrollLines());
  // Any negative count means a page, so an override of -5 also comes back as WHEEL_PAGESCROLL.
  return lines < 0 ? WHEEL_PAGESCROLL : lines;
}

void OverrideMouseWheelScrollLines(std::optional<int> lines) { WheelLinesOverride() = lines; }

TCustomMemo::TCustomMemo(TComponent* owner) : TNativeChildControl(owner) {
  // Calls the base setter by name because this class's SetColor also updates the palette and calls
  // ColorChanged, and the editor does not exist yet. The calls after SetChildWidget pass their
  // settings to the editor, so they must follow it.
  TControl::SetColor(clWindow);
  SetChildWidget(new MemoEditor(this));
  SetBounds(0, 0, 185, 89);
  SetScrollBars(ssNone);
  ApplyPalette();
  FontChanged();
}

TCustomMemo::~TCustomMemo() {
  // The editor can still be alive after this body has run, so its pointer back to the memo is
  // cleared first.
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
  // Replaces the whole document, which also resets the editor's undo history.
  if (MemoEditor* e = Editor()) e->setPlainText(MemoEditor::Normalize(Latin1(text)));
}

int TCustomMemo::LineCount() const {
  MemoEditor* e = Editor();
  if (!e) return 0;
  QTextDocument* d = e->document();
  // A document has at least one block, and an empty block has length 1 for its separator. "a", "b"
  // and a final break make 3 blocks but 2 lines; an empty text gives 0.
  int n = d->blockCount();
  // A last line without characters is no line, as in a list of lines.
  if (n > 0 && d->lastBlock().length() <= 1) --n;
  return n;
}

std::string TCustomMemo::Lines(int index) const {
  MemoEditor* e = Editor();
  if (!e) return {};
  // An index outside the text finds an invalid block, which gives an empty string.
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
  // Each bar is shown always or not at all, never as needed, so the text area does not change size
  // as the text grows.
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
  // Stored before SyncChild because ChildRect depends on it.
  borderStyle_ = s;
  SyncChild();
  if (CanApply()) Invalidate();
}

TRect TCustomMemo::ChildRect() const {
  TRect r = ClientRect();
  // A client area of 185 by 89 gives {2, 2, 183, 87}. The lower limit of 2 keeps a tiny control
  // from producing a rectangle with negative size.
  if (borderStyle_ == bsSingle) r = {2, 2, std::max(2, r.Right - 2), std::max(2, r.Bottom - 2)};
  return r;
}

void TCustomMemo::SelectAll() {
  if (MemoEditor* e = Editor()) e->selectAll();
}

// Counts the converted text, so a selection of "a", a line break and "b" has length 4.
int TCustomMemo::SelLength() const { return int(SelText().size()); }

std::string TCustomMemo::SelText() const {
  MemoEditor* e = Editor();
  return e ? EightBit(e->textCursor().selectedText()) : std::string();
}

TPoint TCustomMemo::CaretPos() const {
  MemoEditor* e = Editor();
  if (!e) return {};
  QTextCursor c = e->textCursor();
  // Qt gives the column in UTF-16 units, so it is converted to characters.
  return {CodePoints(c.block().text(), c.positionInBlock()), c.blockNumber()};
}

void TCustomMemo::SetCaretPos(TPoint p) {
  MemoEditor* e = Editor();
  if (!e) return;
  QTextDocument* d = e->document();
  // The block count is at least 1, so the clamp has a valid range and always finds a block.
  QTextBlock b = d->findBlockByNumber(std::clamp(p.Y, 0, d->blockCount() - 1));
  QTextCursor c(b);
  // Moving without keeping the anchor drops the selection. A column past the end of the line lands
  // at its end.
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
  // At either end of the text the bar stays put, which is how the caller learns that nothing
  // moved.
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
  // A request made while the window or the editor is hidden or disabled is dropped, not kept for
  // later.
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
    case VK_TAB:
      qt = Qt::Key_Tab;
      text = QStringLiteral("\t");
      break;
    case VK_RETURN:
      qt = Qt::Key_Return;
      text = QStringLiteral("\r");
      break;
    case VK_BACK:
      qt = Qt::Key_Backspace;
      text = QStringLiteral("\b");
      break;
    case VK_ESCAPE:
      qt = Qt::Key_Escape;
      text = QString(QChar(27));
      break;
    default:
      // Qt's codes for digits and capital letters equal their ASCII values, so the key is used as
      // it is. The text is lower case because no Shift is sent: 'A' types "a".
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        qt = key;
        text = QString(QChar(key)).toLower();
      }
      break;
  }
  // Keys outside the set above are ignored.
  if (qt == 0) return;
  // Posted, not sent, so the editor handles the keys from the event loop after this call has
  // returned. The queue takes ownership of both events and deletes them.
  QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyPress, qt, Qt::NoModifier, text));
  QCoreApplication::postEvent(e, new QKeyEvent(QEvent::KeyRelease, qt, Qt::NoModifier, text));
}

void TCustomMemo::SetColor(TColor c) {
  if (c == Color()) return;
  // The colour is stored first because ApplyPalette reads it back through Color().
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
  // Compared before the base class stores the new size; a plain move does not call Resize. Called
  // from the constructor, Resize reaches only the empty version of this class, not a descendant's.
  bool resized = width != Width() || height != Height();
  TNativeChildControl::SetBounds(left, top, width, height);
  if (resized) Resize();
}

void TCustomMemo::FontChanged() {
  if (MemoEditor* e = Editor()) e->setFont(ToQFont(Font()));
  // The text colour comes from the font, so a font change needs a new palette too.
  ApplyPalette();
  Invalidate();
}

void TCustomMemo::ApplyPalette() {
  MemoEditor* e = Editor();
  if (!e) return;
  QPalette pal = e->palette();
  QColor base = ToQColor(Color());
  // Qt keeps separate colours for each group; setting all three keeps the background and selection
  // the same when the window is inactive or the editor disabled.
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
  // Draws a one-pixel frame just inside r. The lower right lines come second and so take the two
  // corners where both colours meet.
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

// The control and the editor report the pointer separately, and only a change of the combined
// result raises an event. While overHost_ is set, entering or leaving the editor raises nothing.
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

// Calls the base class by name: this class's MouseEnter would lead back to SetPointerPart, which
// finds pointerOver_ already set and raises nothing.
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
  // The general event comes first and can stop the two directed ones. A delta of -120 goes to
  // OnMouseWheelDown, 120 to OnMouseWheelUp, and 0 to neither.
  if (!handled) {
    if (wheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    if (wheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  }
  return handled;
}
