// MemoEditor: the desktop's plain-text editor widget inside a memo. It keeps
// the text within the memo's 8-bit limit as it is typed, pasted or dropped,
// and hands keys, mouse and focus to the memo's events.
// Only files of src/platform include this.
#pragma once

#include <QPlainTextEdit>

#include "platform/classlib/StdCtrls.h"

class MemoEditor : public QPlainTextEdit {
 public:
  explicit MemoEditor(TCustomMemo* memo);

  // One kind of line break inside the editor.
  static QString Normalize(QString s);

  TCustomMemo* memo_;

  bool Live() const;
  // 8-bit characters that may still be added in place of the selection.
  int Room() const;
  TPoint ToControl(QPointF viewportPos) const;
  int FirstVisibleLine() const;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
};
