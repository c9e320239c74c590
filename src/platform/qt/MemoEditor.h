// MemoEditor: the desktop's plain-text editor widget inside a memo. It keeps
// the text within the memo's 8-bit limit as it is typed, pasted or dropped,
// and hands keys, mouse and focus to the memo's events. The limit holds for
// every other edit too (an assistive tool's, through Qt's own accessible
// object of the editor, which edits the document directly): what such an
// edit adds beyond the limit is cut off again, from its end, before the
// memo hears of the change. Only the program's own SetText is not limited.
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
  // The program's text: not limited.
  void SetProgramText(const QString& text);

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

 private:
  // Cuts what the last change added beyond the limit; true when it cut.
  bool KeepWithinLimit();
  bool programText_ = false;
  int changeAt_ = 0, changeAdded_ = 0;  // the document's last change
};
