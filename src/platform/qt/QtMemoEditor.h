// QtMemoEditor: a memo's editor (IMemoEditor.h) on the desktop's plain-text
// editor widget (MemoEditor.h), kept a child of the form's window by a
// NativeChildWindow. The widget may go with the window first; from then on
// every call does nothing and every question answers empty.
#pragma once

#include <QPointer>

#include "platform/classlib/IMemoEditor.h"
#include "platform/qt/MemoEditor.h"
#include "platform/qt/NativeChildWindow.h"

class TQtMemoEditor : public IMemoEditor {
 public:
  explicit TQtMemoEditor(TCustomMemo& memo);

  // INativeChild
  IFormHost* Host() const override { return window_.Host(); }
  void SetHost(IFormHost* host) override { window_.SetHost(host); }
  void Place(const TRect& bounds, bool enabled, bool shown) override { window_.Place(bounds, enabled, shown); }
  void SetBeforeHostPaint(std::function<void()> fn) override { window_.SetBeforeHostPaint(std::move(fn)); }
  QWidget* Widget() const override { return window_.Widget(); }

  // IMemoEditor
  void Detach() override;
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int LineCount() const override;
  std::string Line(int index) const override;
  int LineLength(int index) const override;
  void SetScrollBars(bool vertical, bool horizontal) override;
  void SetWordWrap(bool wrap) override;
  void SetReadOnly(bool readOnly) override;
  void SetFont(const TFont& font) override;
  void SetColors(TColor ground, TColor text, TColor disabledText, TColor selection, TColor selectionText) override;
  void SelectAll() override;
  std::string SelText() const override;
  TPoint CaretPos() const override;
  void SetCaretPos(TPoint pos) override;
  int TopLine() const override;
  void SetTopLine(int line) override;
  bool Scroll(bool page, bool up) override;
  void TakeFocus() override;
  void PostKey(unsigned short virtualKey) override;

 private:
  QPointer<MemoEditor> editor_;
  NativeChildWindow window_;
};
