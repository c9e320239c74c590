// FormHost: the desktop window of a form (IFormHost.h), a top-level Qt
// widget. It shows the form's raster at its device pixels, hands mouse and
// key events to the control under the pointer (or the one that has the
// mouse captured), shows hints and cursors, keeps the form's bounds in step
// with the window while it shows (a hidden form is where the program put
// it), and tells the form when the window goes to a screen of another
// device pixel ratio. It hears through the host observers (HostObservers.h)
// when a control it remembers goes.
//
// A control is hovered only while the window takes the pointer's input:
// when a modal window blocks it, it hides, or a popup menu opens, the
// hovered control is left (its hint goes, a pending one never shows), and
// the pointer's next move over the window finds the control again.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/classlib/Forms.h"
#include "platform/classlib/HostObservers.h"
#include "platform/classlib/IFormHost.h"

class FormHost : public QWidget, public IFormHost, public IHostObserver {
 public:
  explicit FormHost(TForm& form);
  ~FormHost() override;
  // Every host of the process.
  static const std::vector<FormHost*>& Hosts();

  // IFormHost
  void SetBounds(const TRect& bounds) override;
  std::optional<TRect> MaximizedNormalBounds() const override;
  void SetTitle(const std::string& title) override;
  void Prepare(const TWindowSetup& setup) override;
  void Map(bool taskbarEntry) override;
  void Unmap() override;
  bool Mapped() const override;
  bool Minimized() const override;
  void ShowMinimized() override;
  void ShowNormal() override;
  bool Active() const override;
  void Activate() override;
  void TakeKeyboard() override;
  void BringToFront() override;
  void SetStaysOnTop(bool onTop) override;
  bool StaysOnTop() const override;
  void SetModal(bool modal) override;
  void SetShape(const std::vector<TRect>& rects) override;
  void SetDeviceShape(const std::vector<TRect>& deviceRects) override;
  void StartSystemMove() override;
  void Repaint(const TRect& area) override;
  std::unique_ptr<IPresenter> CreatePresenter() override;
  double DevicePixelRatio() const override { return ratio_; }
  TSize DeviceSizeOf(TSize client) const override;
  bool ChildWindowsShown() const override;
  void AddWindowObserver(IWindowObserver* observer) override;
  void RemoveWindowObserver(IWindowObserver* observer) override;
  QWidget* Widget() override { return this; }
  TForm& Form() const { return form_; }

  // IHostObserver
  void ControlFreed(TControl* c) override;

 protected:
  bool event(QEvent* e) override;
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
  bool focusNextPrevChild(bool next) override;

 private:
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
  // Tells the window observers that the place or state changed.
  void PlaceChanged();
  // The shape cut to the window's size now (see SetShape).
  void ApplyShape();

  TForm& form_;
  TControl* hover_ = nullptr;
  TControl* capture_ = nullptr;
  // Controls the host still needs after a handler ran (which may free
  // them): ControlFreed clears a slot whose control goes.
  std::vector<TControl**> watched_;
  bool blocked_ = false;  // by a modal window
  QTimer hintTimer_;
  bool syncing_ = false;  // the form set the window's place itself
  QRegion shape_;         // the form's shape, whole; empty: none
  // Following the pointer where the desktop has no move loop.
  bool manualMove_ = false;
  QPoint moveStart_, moveOrigin_;
  std::vector<IWindowObserver*> windowObservers_;
  // The device pixel ratio last told to the form: asking Qt at each paint
  // costs more than painting a changed value label.
  qreal ratio_ = 1;
  qreal sizedAt_ = 0;               // the window's ratio at its last resize
  std::vector<TRect> deviceShape_;  // SetDeviceShape's, given again to a new window
  void ApplyDeviceShape();
};
