#include "platform/qt/NativeChildWindow.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>

#include "platform/classlib/IFormHost.h"

NativeChildWindow::NativeChildWindow(QWidget* child) : child_(child) {
  if (!child) return;
  child->installEventFilter(this);
  // Until it has a form's window it must not show: a widget without a
  // parent would become a window of its own.
  child->hide();
}

NativeChildWindow::~NativeChildWindow() {
  if (hostWindow_) hostWindow_->removeEventFilter(this);
  delete child_.data();
}

IFormHost* NativeChildWindow::Host() const { return hostWindow_ ? host_ : nullptr; }

void NativeChildWindow::SetHost(IFormHost* host) {
  QWidget* window = host ? host->Widget() : nullptr;
  if (hostWindow_) hostWindow_->removeEventFilter(this);
  hostWindow_ = window;
  host_ = host;
  if (!child_) return;
  child_->hide();
  child_->setParent(window);
  if (window) window->installEventFilter(this);
}

void NativeChildWindow::Place(const TRect& bounds, bool enabled, bool shown) {
  if (!child_ || !hostWindow_) return;
  QRect g(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  if (child_->geometry() != g) child_->setGeometry(g);
  if (child_->isEnabled() != enabled) child_->setEnabled(enabled);
  if (child_->isVisibleTo(hostWindow_) != shown) child_->setVisible(shown);
}

bool NativeChildWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == hostWindow_) {
    // Parents that move or hide repaint: the one moment all of them pass
    // through.
    switch (e->type()) {
      case QEvent::UpdateRequest:
      case QEvent::Paint:
      case QEvent::Show:
      case QEvent::LayoutRequest:
        if (beforeHostPaint_) beforeHostPaint_();
        break;
      default: break;
    }
  } else if (watched == child_ && e->type() == QEvent::Enter) {
    // NOTE: the form's window hears nothing of the pointer while it is over
    // a child widget, so a windowless control the pointer came from would
    // stay "under the pointer". Entering the child is told to the window as
    // a move, and the control that owns the child becomes the one under the
    // pointer.
    if (QWidget* window = child_->parentWidget()) {
      auto* enter = static_cast<QEnterEvent*>(e);
      QPointF local = child_->mapTo(window, enter->position().toPoint());
      QMouseEvent move(QEvent::MouseMove, local, enter->globalPosition(), Qt::NoButton, QGuiApplication::mouseButtons(),
                       QGuiApplication::keyboardModifiers());
      QCoreApplication::sendEvent(window, &move);
    }
  }
  return false;
}
