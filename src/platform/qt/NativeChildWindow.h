// NativeChildWindow: keeps one widget a child of a form's window, for a
// windowed control (INativeChild.h, NativeChild.h).
//
// It owns the widget (hidden until placed) and deletes it, unless the
// form's window went first and took the widget with it. It watches the
// window for the moments before it paints (the control places the widget
// again then) and the widget for the pointer coming in.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/classlib/INativeChild.h"

class NativeChildWindow : public QObject {
 public:
  explicit NativeChildWindow(QWidget* child);
  ~NativeChildWindow() override;

  IFormHost* Host() const;
  void SetHost(IFormHost* host);
  void Place(const TRect& bounds, bool enabled, bool shown);
  void SetBeforeHostPaint(std::function<void()> fn) { beforeHostPaint_ = std::move(fn); }
  QWidget* Widget() const { return child_.data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<QWidget> child_;
  QPointer<QWidget> hostWindow_;
  IFormHost* host_ = nullptr;  // hostWindow_'s host, while that lives
  std::function<void()> beforeHostPaint_;
};
