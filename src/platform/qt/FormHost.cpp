#include "platform/qt/FormHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "platform/qt/InputBridge.h"
#include "platform/qt/QtBridge.h"

std::map<int, QCursor>& CursorTable() {
  static std::map<int, QCursor> table;
  return table;
}

QCursor CursorFor(TCursor c) {
  auto it = CursorTable().find(c);
  if (it != CursorTable().end()) return it->second;
  switch (c) {
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

FormHost::FormHost(TForm* form, QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  hintTimer_.setSingleShot(true);
  QObject::connect(&hintTimer_, &QTimer::timeout, [this] { ShowHintNow(); });
  hosts().push_back(this);
  ratio_ = devicePixelRatioF();
}

FormHost::~FormHost() { hosts().erase(std::remove(hosts().begin(), hosts().end(), this), hosts().end()); }

std::vector<FormHost*>& FormHost::hosts() {
  static std::vector<FormHost*> list;
  return list;
}

void FormHost::Forget(TControl* c) {
  if (hover_ == c) hover_ = nullptr;
  if (capture_ == c) capture_ = nullptr;
}

void FormHost::paintEvent(QPaintEvent* e) {
  // NOTE: update() inside a paint event schedules another one: only what
  // this paint does not cover is handed back to Qt.
  for (const TRect& area : form_->PaintPending())
    if (!e->region().contains(ToQRect(area))) update(ToQRect(area));
  const TBitmap& r = form_->raster_.Device();
  if (r.Empty()) return;
  QImage img(r.Bits(), r.DeviceWidth(), r.DeviceHeight(), r.Stride(), QImage::Format_BGR888);
  QPainter p(this);
  // The raster is the window's device pixels: drawn one to one in device
  // coordinates (the painter's own scale undone), it is neither stretched
  // nor filtered at any ratio.
  const qreal ratio = Ratio();
  if (ratio != 1.0) p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  for (const QRect& rect : e->region()) {
    const TRect d = form_->raster_.ToDevice(FromQRect(rect));
    p.drawImage(QPoint(d.Left, d.Top), img, ToQRect(d));
  }
}

bool FormHost::event(QEvent* e) {
  // NOTE: Qt 6.4 tells a widget that its window went to another screen
  // with the internal screen-change event (6.6 adds one for the ratio): the
  // form paints afresh when the ratio it is shown at changed.
  if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) {
    const qreal ratio = devicePixelRatioF();
    if (ratio != ratio_) {
      ratio_ = ratio;
      form_->HostRatioChanged();
    }
  }
  return QWidget::event(e);
}

void FormHost::moveEvent(QMoveEvent*) { Sync(); }

void FormHost::resizeEvent(QResizeEvent*) { Sync(); }

void FormHost::mousePressEvent(QMouseEvent* e) {
  QToolTip::hideText();
  hintTimer_.stop();
  TPoint p = Pos(e);
  TControl* t = Target(p);
  capture_ = t;
  pressButton_ = e->button();
  if (!t) return;
  TPoint l = Local(t, p);
  t->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
}

void FormHost::mouseReleaseEvent(QMouseEvent* e) {
  if (manualMove && e->buttons() == Qt::NoButton) manualMove = false;
  TPoint p = Pos(e);
  TControl* t = capture_;
  capture_ = nullptr;
  if (!t) {
    UpdateHover(p);
    return;
  }
  TPoint l = Local(t, p);
  t->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
  // The handler may have hidden or freed things: look again.
  if (e->button() == Qt::LeftButton && Alive(t) && Target(p) == t && t->Showing()) t->Click();
  UpdateHover(p);
}

void FormHost::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void FormHost::mouseMoveEvent(QMouseEvent* e) {
  if (manualMove) {
    QPoint d = e->globalPosition().toPoint() - moveStart;
    move(moveOrigin + d);
    return;
  }
  TPoint p = Pos(e);
  if (capture_) {
    TPoint l = Local(capture_, p);
    capture_->MouseMove(ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
    return;
  }
  UpdateHover(p);
  if (hover_) {
    TPoint l = Local(hover_, p);
    hover_->MouseMove(ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
  }
}

void FormHost::leaveEvent(QEvent*) {
  if (capture_) return;
  SetHover(nullptr);
}

void FormHost::keyPressEvent(QKeyEvent* e) {
  QToolTip::hideText();
  form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), true);
}

void FormHost::keyReleaseEvent(QKeyEvent* e) { form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), false); }

void FormHost::changeEvent(QEvent* e) {
  // NOTE: a utility window counts as active in Qt while its owner is; the
  // form is active only when its own window is.
  if (e->type() == QEvent::ActivationChange) form_->HostActivated(QApplication::activeWindow() == this);
  if (e->type() == QEvent::WindowStateChange) {
    if (!(windowState() & Qt::WindowMinimized)) form_->HostRestored();
    auto* sc = static_cast<QWindowStateChangeEvent*>(e);
    bool was = sc->oldState() & Qt::WindowMinimized;
    bool now = windowState() & Qt::WindowMinimized;
    if (was != now) form_->HostMinimizedChanged(now);
    // A form has no sizing frame and its skin one size: when the desktop
    // maximises it anyway (a shortcut of the window manager), put it back.
    constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & kSized)
      QTimer::singleShot(0, this, [this, kSized] {
        if (windowState() & kSized) setWindowState(windowState() & ~kSized);
      });
  }
  QWidget::changeEvent(e);
}

void FormHost::closeEvent(QCloseEvent* e) {
  e->ignore();
  form_->Close();
}

bool FormHost::Alive(TControl* c) {
  for (FormHost* h : hosts())
    if (h->hover_ == c || h->capture_ == c) return true;
  return c != nullptr && !c->Destroying();
}

TPoint FormHost::Pos(QMouseEvent* e) const {
  QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

TControl* FormHost::Target(TPoint p) const {
  TWinControl* w = form_;
  TPoint local = p;
  for (;;) {
    TControl* c = w->ControlAtPos(local);
    if (!c) return w;
    local = {local.X - c->Left(), local.Y - c->Top()};
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (!wc) return c;
    w = wc;
  }
}

TPoint FormHost::Local(TControl* c, TPoint formPoint) {
  TPoint o = c->ClientToForm({0, 0});
  return {formPoint.X - o.X, formPoint.Y - o.Y};
}

void FormHost::UpdateHover(TPoint p) { SetHover(rect().contains(p.X, p.Y) ? Target(p) : nullptr); }

void FormHost::SetHover(TControl* c) {
  if (c == hover_) return;
  TControl* old = hover_;
  hover_ = c;
  QToolTip::hideText();
  hintTimer_.stop();
  if (old) old->MouseLeave();
  if (hover_ != c) return;  // a handler moved the hover already
  setCursor(CursorFor(c ? c->Cursor() : crDefault));
  if (c) {
    c->MouseEnter();
    if (hover_ == c && c->ShowHint() && !c->Hint().empty())
      hintTimer_.start(Application ? std::max(0, Application->HintPause) : 500);
  }
}

void FormHost::ShowHintNow() {
  if (!hover_ || !hover_->ShowHint() || hover_->Hint().empty()) return;
  int hide = Application ? Application->HintHidePause : 2500;
  QToolTip::showText(QCursor::pos(), Latin1(hover_->Hint()), this, QRect(), hide);
}

void FormHost::Sync() {
  if (syncing) return;
  QRect g = geometry();
  form_->TControl::SetBounds(g.x(), g.y(), g.width(), g.height());
}

void ForgetControlInHosts(TControl* c) {
  for (FormHost* h : FormHost::hosts()) h->Forget(c);
}
