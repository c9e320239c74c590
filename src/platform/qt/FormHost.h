// FormHost: the desktop window of a form. It shows the form's raster, hands
// mouse and key events to the control under the pointer (or the one that has
// the mouse captured), shows hints, and keeps the form's bounds in step with
// the window while it shows (a hidden form is where the program put it).
// Only files of src/platform include this.
//
// A control is hovered only while the window takes the pointer's input:
// when a modal window blocks it, it hides, or a popup menu opens, the
// hovered control is left (its hint goes, a pending one never shows), and
// the pointer's next move over the window finds the control again.
#pragma once

#include <QCursor>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <map>
#include <vector>

#include "platform/classlib/Forms.h"

class FormHost : public QWidget {
 public:
  FormHost(TForm* form, QWidget* owner);
  ~FormHost() override;
  static std::vector<FormHost*>& hosts();
  void Forget(TControl* c);
  bool syncing = false;
  bool manualMove = false;
  QPoint moveStart, moveOrigin;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void moveEvent(QMoveEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool event(QEvent* e) override;

 private:
  static bool Alive(TControl* c);
  TPoint Pos(QMouseEvent* e) const;
  TControl* Target(TPoint p) const;
  static TPoint Local(TControl* c, TPoint formPoint);
  void UpdateHover(TPoint p);
  void SetHover(TControl* c);
  void ShowHintNow();
  // The window takes the pointer's input now: shown, not minimised, not
  // blocked by a modal window, no popup menu open.
  bool TakesPointer() const;
  void Sync();

  TForm* form_;
  TControl* hover_ = nullptr;
  TControl* capture_ = nullptr;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  bool blocked_ = false;  // by a modal window
  QTimer hintTimer_;
};

// The cursors the screen has been given (TScreen::SetCustomCursor), by number.
std::map<int, QCursor>& CursorTable();
// The desktop cursor of a cursor number: a custom one, else a standard shape.
QCursor CursorFor(TCursor c);

// Drops a control that is going away from every host's hover and capture.
void ForgetControlInHosts(TControl* c);
