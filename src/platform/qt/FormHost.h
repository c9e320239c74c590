// FormHost: the desktop window of a form. It shows the form's raster at its
// device pixels, hands mouse and key events to the control under the
// pointer (or the one that has the mouse captured), shows hints, keeps the
// form's bounds in step with the window, and tells the form when the window
// goes to a screen of another ratio. Only files of src/platform include this.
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
  // The device pixel ratio of the window's screen, kept from its making,
  // its last showing or its last change of screen (asking Qt each paint
  // costs more than painting a changed value label).
  qreal Ratio() const { return ratio_; }
  // The window's size in device pixels, as the toolkit sizes its window.
  QSize DeviceSize() const { return size() * Ratio(); }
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
  bool event(QEvent* e) override;

 private:
  static bool Alive(TControl* c);
  TPoint Pos(QMouseEvent* e) const;
  TControl* Target(TPoint p) const;
  static TPoint Local(TControl* c, TPoint formPoint);
  void UpdateHover(TPoint p);
  void SetHover(TControl* c);
  void ShowHintNow();
  void Sync();

  TForm* form_;
  TControl* hover_ = nullptr;
  TControl* capture_ = nullptr;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  QTimer hintTimer_;
  qreal ratio_ = 1;  // the device pixel ratio last told to the form
};

// The cursors the screen has been given (TScreen::SetCustomCursor), by number.
std::map<int, QCursor>& CursorTable();
// The desktop cursor of a cursor number: a custom one, else a standard shape.
QCursor CursorFor(TCursor c);

// Drops a control that is going away from every host's hover and capture.
void ForgetControlInHosts(TControl* c);
