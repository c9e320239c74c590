#include "platform/qt/QtMemoEditor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "platform/classlib/QtBridge.h"
#include "platform/classlib/StdCtrls.h"

namespace {

std::string EightBit(const QString& s) {
  QString t = MemoEditor::Normalize(s);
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

}  // namespace

TQtMemoEditor::TQtMemoEditor(TCustomMemo& memo) : editor_(new MemoEditor(&memo)), window_(editor_.data()) {}

void TQtMemoEditor::Detach() {
  if (editor_) editor_->memo_ = nullptr;
}

std::string TQtMemoEditor::Text() const {
  // NOTE: toPlainText turns each no-break space into a plain one; the raw
  // text keeps 0xA0 as typed (its paragraph separators become CR LF here).
  return editor_ ? EightBit(editor_->document()->toRawText()) : std::string();
}

void TQtMemoEditor::SetText(const std::string& text) {
  if (editor_) editor_->SetProgramText(MemoEditor::Normalize(Latin1(text)));
}

int TQtMemoEditor::LineCount() const {
  if (!editor_) return 0;
  QTextDocument* d = editor_->document();
  int n = d->blockCount();
  // A last line without characters is no line, as in a list of lines.
  if (n > 0 && d->lastBlock().length() <= 1) --n;
  return n;
}

std::string TQtMemoEditor::Line(int index) const {
  if (!editor_) return {};
  QTextBlock b = editor_->document()->findBlockByNumber(index);
  return b.isValid() ? EightBit(b.text()) : std::string();
}

int TQtMemoEditor::LineLength(int index) const {
  if (!editor_) return 0;
  QTextBlock b = editor_->document()->findBlockByNumber(index);
  return b.isValid() ? CodePoints(b.text(), b.text().size()) : 0;
}

void TQtMemoEditor::SetScrollBars(bool vertical, bool horizontal) {
  if (!editor_) return;
  editor_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  editor_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TQtMemoEditor::SetWordWrap(bool wrap) {
  if (editor_) editor_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TQtMemoEditor::SetReadOnly(bool readOnly) {
  if (editor_) editor_->setReadOnly(readOnly);
}

void TQtMemoEditor::SetFont(const TFont& font) {
  if (editor_) editor_->setFont(ToQFont(font));
}

void TQtMemoEditor::SetColors(TColor ground, TColor text, TColor disabledText, TColor selection, TColor selectionText) {
  if (!editor_) return;
  QPalette pal = editor_->palette();
  QColor base = ToQColor(ground);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, base);
    pal.setColor(g, QPalette::Window, base);
    pal.setColor(g, QPalette::Text, ToQColor(g == QPalette::Disabled ? disabledText : text));
    pal.setColor(g, QPalette::Highlight, ToQColor(selection));
    pal.setColor(g, QPalette::HighlightedText, ToQColor(selectionText));
  }
  editor_->setPalette(pal);
}

void TQtMemoEditor::SelectAll() {
  if (editor_) editor_->selectAll();
}

std::string TQtMemoEditor::SelText() const {
  return editor_ ? EightBit(editor_->textCursor().selectedText()) : std::string();
}

TPoint TQtMemoEditor::CaretPos() const {
  if (!editor_) return {};
  QTextCursor c = editor_->textCursor();
  return {CodePoints(c.block().text(), c.positionInBlock()), c.blockNumber()};
}

void TQtMemoEditor::SetCaretPos(TPoint p) {
  if (!editor_) return;
  QTextDocument* d = editor_->document();
  QTextBlock b = d->findBlockByNumber(std::clamp(p.Y, 0, d->blockCount() - 1));
  QTextCursor c(b);
  c.setPosition(b.position() + int(UnitsFor(b.text(), std::max(0, p.X))));
  editor_->setTextCursor(c);
}

int TQtMemoEditor::TopLine() const { return editor_ ? editor_->FirstVisibleLine() : 0; }

void TQtMemoEditor::SetTopLine(int line) {
  if (!editor_) return;
  // The scroll bar counts screen rows; a wrapped line has several.
  int value = 0;
  for (QTextBlock b = editor_->document()->begin(); b.isValid() && b.blockNumber() < line; b = b.next())
    value += std::max(1, b.lineCount());
  editor_->verticalScrollBar()->setValue(value);
}

bool TQtMemoEditor::Scroll(bool page, bool up) {
  if (!editor_) return false;
  QScrollBar* sb = editor_->verticalScrollBar();
  int before = sb->value();
  if (page)
    sb->triggerAction(up ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
  else
    sb->triggerAction(up ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
  return sb->value() != before;
}

void TQtMemoEditor::TakeFocus() {
  QWidget* window = editor_ ? editor_->parentWidget() : nullptr;
  if (!window || !Host() || !window->isVisible() || !editor_->isVisibleTo(window) || !editor_->isEnabled()) return;
  window->activateWindow();
  editor_->setFocus(Qt::OtherFocusReason);
}

void TQtMemoEditor::PostKey(unsigned short key) {
  if (!editor_) return;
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
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        qt = key;
        text = QString(QChar(key)).toLower();
      }
      break;
  }
  if (qt == 0) return;
  QCoreApplication::postEvent(editor_, new QKeyEvent(QEvent::KeyPress, qt, Qt::NoModifier, text));
  QCoreApplication::postEvent(editor_, new QKeyEvent(QEvent::KeyRelease, qt, Qt::NoModifier, text));
}
