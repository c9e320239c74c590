#include "platform/classlib/NativeChild.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/classlib/Forms.h"
#include "platform/qt/QtBridge.h"

namespace {

// Re-places the widget before the form's window paints: parents that move
// or hide repaint, and that is the one moment all of them pass through.
class HostWatcher : public QObject {
 public:
  explicit HostWatcher(TNativeChildControl* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    (void)watched;
    switch (e->type()) {
      case QEvent::UpdateRequest:
      case QEvent::Paint:
      case QEvent::Show:
      case QEvent::LayoutRequest: control_->SyncChild(); break;
      default: break;
    }
    return false;
  }

 private:
  TNativeChildControl* control_;
};

// NOTE: the form's window hears nothing of the pointer while it is over a
// child widget, so a windowless control the pointer came from would stay
// "under the pointer". Entering the child is told to the window as a move,
// and the control that owns the child becomes the one under the pointer.
class ChildWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* child = qobject_cast<QWidget*>(watched);
    QWidget* host = child ? child->parentWidget() : nullptr;
    if (e->type() == QEvent::Enter && host) {
      auto* enter = static_cast<QEnterEvent*>(e);
      QPointF local = child->mapTo(host, enter->position().toPoint());
      QMouseEvent move(QEvent::MouseMove, local, enter->globalPosition(), Qt::NoButton, QGuiApplication::mouseButtons(),
                       QGuiApplication::keyboardModifiers());
      QCoreApplication::sendEvent(host, &move);
    }
    return false;
  }
};

bool ShownInForm(const TControl* c) {
  // The form's own visibility is its window's business.
  for (; c && c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  return c != nullptr;
}

bool EnabledInForm(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

}  // namespace

struct TNativeChildControl::Impl {
  QPointer<QWidget> child;
  QPointer<QWidget> host;
  std::unique_ptr<HostWatcher> watcher;
  ChildWatcher childWatcher;
  bool created = false;
  bool syncing = false;
};

TNativeChildControl::TNativeChildControl(TComponent* owner) : TWinControl(owner), impl_(std::make_unique<Impl>()) {
  impl_->watcher = std::make_unique<HostWatcher>(this);
}

TNativeChildControl::~TNativeChildControl() {
  if (impl_->host) impl_->host->removeEventFilter(impl_->watcher.get());
  delete impl_->child.data();
}

QWidget* TNativeChildControl::ChildWidget() const { return impl_->child.data(); }
QWidget* TNativeChildControl::HostWindow() const { return impl_->host.data(); }

void TNativeChildControl::SetChildWidget(QWidget* widget) {
  delete impl_->child.data();
  impl_->child = widget;
  if (widget) widget->installEventFilter(&impl_->childWatcher);
  // Until it has a form's window it must not show: a widget without a
  // parent would become a window of its own.
  if (widget) widget->hide();
  SyncChild();
}

void TNativeChildControl::SetParent(TWinControl* parent) {
  TWinControl::SetParent(parent);
  SyncChild();
}

void TNativeChildControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  SyncChild();
}

void TNativeChildControl::SetVisible(bool v) {
  TWinControl::SetVisible(v);
  SyncChild();
}

void TNativeChildControl::SetEnabled(bool v) {
  TWinControl::SetEnabled(v);
  SyncChild();
}

void TNativeChildControl::Loaded() {
  TWinControl::Loaded();
  SyncChild();
}

void TNativeChildControl::SyncChild() {
  QWidget* child = impl_->child.data();
  if (!child || impl_->syncing || Destroying()) return;
  TForm* form = ParentForm();
  if (form && form->Destroying()) return;
  QWidget* host = form ? form->HostWidget() : nullptr;
  impl_->syncing = true;
  if (host != impl_->host.data()) {
    if (impl_->host) impl_->host->removeEventFilter(impl_->watcher.get());
    impl_->host = host;
    child->hide();
    child->setParent(host);
    if (host) host->installEventFilter(impl_->watcher.get());
  }
  if (host) {
    TRect r = ChildRect();
    TPoint o = ClientToForm({r.Left, r.Top});
    QRect g(o.X, o.Y, std::max(0, r.Width()), std::max(0, r.Height()));
    if (child->geometry() != g) child->setGeometry(g);
    bool enabled = EnabledInForm(this);
    if (child->isEnabled() != enabled) child->setEnabled(enabled);
    bool show = ShownInForm(this) && !r.IsEmpty();
    if (child->isVisibleTo(host) != show) child->setVisible(show);
  }
  impl_->syncing = false;
  if (host && !impl_->created && !Loading()) {
    impl_->created = true;
    CreateWnd();
  }
}
