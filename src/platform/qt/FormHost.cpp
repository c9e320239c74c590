#include "platform/qt/FormHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

#include "platform/classlib/QtBridge.h"
#include "platform/os/X11Present.h"
#include "platform/os/X11WindowHints.h"
#include "platform/os/X11Shape.h"
#include "platform/qt/CursorTable.h"
#include "platform/qt/InputBridge.h"

namespace {

std::vector<FormHost*>& HostList() {
  static std::vector<FormHost*> list;
  return list;
}

// The window's own ratio: the widget's goes through its screen twice.
qreal WindowRatio(const QWidget* w) {
  const QWindow* window = w->windowHandle();
  return window ? window->devicePixelRatio() : w->devicePixelRatioF();
}

}  // namespace

FormHost::FormHost(TForm& form) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  hintTimer_.setSingleShot(true);
  QObject::connect(&hintTimer_, &QTimer::timeout, [this] { ShowHintNow(); });
  HostList().push_back(this);
  AddHostObserver(this);
  ratio_ = devicePixelRatioF();
}

FormHost::~FormHost() {
  RemoveHostObserver(this);
  HostList().erase(std::remove(HostList().begin(), HostList().end(), this), HostList().end());
  // Windows that belong to this one are Qt children of it: they must not
  // go with it.
  for (FormHost* h : HostList())
    if (h->parentWidget() == this) h->setParent(nullptr, h->windowFlags());
  std::vector<IWindowObserver*> observers;
  observers.swap(windowObservers_);
  for (IWindowObserver* o : observers) o->WindowDestroyed();
}

const std::vector<FormHost*>& FormHost::Hosts() { return HostList(); }

// ---------------------------------------------------------------- the window

void FormHost::SetBounds(const TRect& bounds) {
  syncing_ = true;
  setGeometry(bounds.Left, bounds.Top, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  syncing_ = false;
}

std::optional<TRect> FormHost::MaximizedNormalBounds() const {
  if ((isMaximized() || isFullScreen()) && normalGeometry().isValid()) return FromQRect(normalGeometry());
  return std::nullopt;
}

void FormHost::SetTitle(const std::string& title) { setWindowTitle(Latin1(title)); }

void FormHost::Prepare(const TWindowSetup& setup) {
  // Qt writes WM_TRANSIENT_FOR only for dialog-like window types: a window
  // that belongs to another is a utility window or a dialog.
  Qt::WindowFlags type = Qt::Window;
  if (setup.Kind == wkDialog)
    type = Qt::Dialog;
  else if (setup.Kind == wkUtility)
    type = Qt::Tool;
  auto* owner = static_cast<FormHost*>(setup.Owner);
  Qt::WindowFlags flags = type | Qt::FramelessWindowHint;
  flags.setFlag(Qt::WindowStaysOnTopHint, windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  bool reshow = false;
  // Qt adds hints of its own to the flags: compare what matters here.
  if (parentWidget() != owner || windowType() != type) {
    reshow = isVisible();
    QRect place = geometry();
    setParent(owner, flags);
    setGeometry(place);
    ApplyDeviceShape();  // a new window has no shape of its own yet
  }
  if (owner) {
    // The owner's window may not have been shown yet: give it its native
    // window now, so this one is transient for it from its first showing.
    owner->winId();
    winId();
    if (QWindow* w = windowHandle()) w->setTransientParent(owner->windowHandle());
  }
  QString title = Latin1(setup.Title);
  setWindowTitle(title);
  setWindowIconText(title);
  if (reshow) Map(owner == nullptr);
}

void FormHost::Map(bool taskbarEntry) {
  if (StaysOnTop()) MarkAbove(this);
  if (taskbarEntry) {
    show();
    ApplyDeviceShape();
    return;
  }
  // The window manager drops the window's states when it is withdrawn.
  MarkSkipTaskbar(this);
  // Without a taskbar entry an iconified window could not be reached: it
  // comes back as a normal one (the desktop may have iconified it along
  // with the main window).
  if (isMinimized())
    showNormal();
  else
    show();
  ApplyDeviceShape();
}

void FormHost::Unmap() { hide(); }

bool FormHost::Mapped() const { return isVisible(); }

bool FormHost::Minimized() const { return isMinimized(); }

void FormHost::ShowMinimized() { showMinimized(); }

void FormHost::ShowNormal() {
  // A hidden window that the toolkit still takes for minimised is mapped at
  // once (MarkAbove).
  if (!isVisible() && StaysOnTop()) MarkAbove(this);
  showNormal();
}

bool FormHost::Active() const { return QApplication::activeWindow() == this; }

void FormHost::Activate() {
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
}

void FormHost::TakeKeyboard() { setFocus(Qt::TabFocusReason); }

void FormHost::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void FormHost::SetStaysOnTop(bool onTop) {
  // NOTE: QWidget::setWindowFlag on a shown window unmaps it, and a widget
  // whose flags differ from its window's is given a new native window at the
  // next show. Keep both in step without telling the widget to rebuild.
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  overrideWindowFlags(flags);
  if (QWindow* w = windowHandle()) w->setFlags(flags);
  if (onTop && isVisible()) raise();
}

bool FormHost::StaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void FormHost::SetModal(bool modal) { setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal); }

void FormHost::SetShape(const std::vector<TRect>& rects) {
  shape_ = QRegion();
  for (const TRect& r : rects) shape_ += ToQRect(r);
  ApplyShape();
}

void FormHost::ApplyShape() {
  if (shape_.isEmpty()) {
    if (!mask().isEmpty()) clearMask();
    return;
  }
  // NOTE: a compositor may cut the shape it is given to the window's size
  // at that moment, and take it anew only when it changes (mutter, on
  // Xwayland too: a window that grew under an unchanged shape stays at its
  // old size on screen). Cut to the size here, the shape changes with the
  // size, after the window has it (the resize event).
  const QRegion cut = shape_.intersected(QRect(QPoint(0, 0), size()));
  if (cut != mask()) setMask(cut);
}

void FormHost::SetDeviceShape(const std::vector<TRect>& deviceRects) {
  const bool had = !deviceShape_.empty();
  deviceShape_ = deviceRects;
  if (!deviceShape_.empty()) {
    ApplyDeviceShape();
  } else if (had && !mask().isEmpty()) {
    // Back to the toolkit's own shape, which it only sets when it changes.
    const QRegion region = mask();
    clearMask();
    setMask(region);
  }
}

void FormHost::ApplyDeviceShape() {
  if (deviceShape_.empty() || !testAttribute(Qt::WA_WState_Created)) return;
  // Cut to the window's size, as the toolkit's shape (ApplyShape), and sent
  // again as it changes.
  const TSize device = DeviceSizeOf({width(), height()});
  const TRect window = Bounds(0, 0, device.cx, device.cy);
  std::vector<TRect> cut;
  cut.reserve(deviceShape_.size());
  for (const TRect& r : deviceShape_)
    if (TRect in = r.Intersect(window); !in.IsEmpty()) cut.push_back(in);
  SetX11WindowShape(this, cut);
}

void FormHost::StartSystemMove() {
  moveStart_ = QCursor::pos();
  moveOrigin_ = pos();
  // On X the window manager is asked once the pointer moves (X11WindowHints.h).
  if (PressPoint(this, pressRootX_, pressRootY_)) {
    pendingMove_ = true;
    return;
  }
  QWindow* w = windowHandle();
  if (w && w->startSystemMove()) return;
  // The desktop has no move loop for us: follow the mouse ourselves.
  manualMove_ = true;
}

void FormHost::Repaint(const TRect& area) { update(ToQRect(area)); }

std::unique_ptr<IPresenter> FormHost::CreatePresenter() { return TX11Presenter::For(this); }

TSize FormHost::DeviceSizeOf(TSize client) const {
  const QSize device = QSize(client.cx, client.cy) * ratio_;
  return {device.width(), device.height()};
}

bool FormHost::ChildWindowsShown() const {
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && w->isVisible()) return true;
  }
  return false;
}

void FormHost::AddWindowObserver(IWindowObserver* observer) {
  if (std::find(windowObservers_.begin(), windowObservers_.end(), observer) == windowObservers_.end())
    windowObservers_.push_back(observer);
}

void FormHost::RemoveWindowObserver(IWindowObserver* observer) {
  windowObservers_.erase(std::remove(windowObservers_.begin(), windowObservers_.end(), observer),
                         windowObservers_.end());
}

void FormHost::ControlFreed(TControl* c) {
  if (hover_ == c) hover_ = nullptr;
  if (capture_ == c) capture_ = nullptr;
  for (TControl** slot : watched_)
    if (*slot == c) *slot = nullptr;
}

// ---------------------------------------------------------------- events

bool FormHost::event(QEvent* e) {
  // NOTE: Qt 6.4 tells a widget that its window went to another screen
  // with the internal screen-change event (6.6 adds one for the ratio): the
  // form paints afresh when the ratio it is shown at changed.
  if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) {
    const qreal ratio = WindowRatio(this);
    if (ratio != ratio_) {
      ratio_ = ratio;
      form_.HostRatioChanged();
      // The cursor over it, drawn for the new ratio.
      if (hover_) setCursor(CursorFor(hover_->Cursor(), ratio_));
    }
  }
  // QShowEvent comes before the window is mapped; QHideEvent after.
  if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
    std::vector<IWindowObserver*> observers = windowObservers_;
    for (IWindowObserver* o : observers)
      if (std::find(windowObservers_.begin(), windowObservers_.end(), o) != windowObservers_.end())
        o->WindowShowing(e->type() == QEvent::Show);
  }
  // NOTE: a modal window blocks the mouse input of this one, so the pointer
  // leaving the control is never reported while it is up.
  if (e->type() == QEvent::WindowBlocked) {
    blocked_ = true;
    SetHover(nullptr);
  } else if (e->type() == QEvent::WindowUnblocked) {
    blocked_ = false;
  }
  return QWidget::event(e);
}

void FormHost::paintEvent(QPaintEvent* e) {
  // NOTE: update() inside a paint event schedules another one: only what
  // this paint does not cover is handed back to Qt.
  for (const TRect& area : form_.PaintPending())
    if (!e->region().contains(ToQRect(area))) update(ToQRect(area));
  const TBitmap& r = form_.PaintedRaster();
  if (r.Empty()) return;
  QImage img(r.Bits(), r.DeviceWidth(), r.DeviceHeight(), r.Stride(), QImage::Format_BGR888);
  QPainter p(this);
  // The raster is the window's device pixels: drawn one to one in device
  // coordinates (the painter's own scale undone), it is neither stretched
  // nor filtered at any ratio.
  if (ratio_ != 1.0) p.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_));
  for (const QRect& rect : e->region()) {
    const TRect d = form_.DeviceArea(FromQRect(rect));
    p.drawImage(QPoint(d.Left, d.Top), img, ToQRect(d));
  }
}

void FormHost::moveEvent(QMoveEvent*) {
  Sync();
  PlaceChanged();
}

void FormHost::resizeEvent(QResizeEvent* e) {
  // NOTE: moved onto a monitor of another ratio, the window keeps its size
  // in device pixels (Qt 6.4 on X11), so its logical size changes with the
  // ratio: it takes the form's size back at the new ratio, and the form
  // keeps its own.
  const qreal ratio = WindowRatio(this);
  const bool byRatio = ratio != sizedAt_ && e->oldSize() == QSize(form_.Width(), form_.Height());
  sizedAt_ = ratio;
  if (byRatio && e->size() != e->oldSize() && isVisible()) {
    syncing_ = true;
    resize(e->oldSize());
    syncing_ = false;
    return;
  }
  ApplyShape();
  ApplyDeviceShape();  // over the toolkit's, which the line above may have sent
  Sync();
  PlaceChanged();
}

void FormHost::PlaceChanged() {
  std::vector<IWindowObserver*> observers = windowObservers_;
  for (IWindowObserver* o : observers)
    if (std::find(windowObservers_.begin(), windowObservers_.end(), o) != windowObservers_.end())
      o->WindowPlaceChanged();
}

void FormHost::mousePressEvent(QMouseEvent* e) {
  pendingMove_ = windowManagerMove_ = false;
  QToolTip::hideText();
  hintTimer_.stop();
  TPoint p = Pos(e);
  TControl* t = Target(p);
  capture_ = t;
  if (!t) return;
  TPoint l = Local(t, p);
  t->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
}

void FormHost::mouseReleaseEvent(QMouseEvent* e) {
  if (manualMove_ && e->buttons() == Qt::NoButton) manualMove_ = false;
  // The window manager's move would have taken this release: it began too late.
  if (windowManagerMove_ && e->button() == Qt::LeftButton) CancelWindowManagerMove(this);
  pendingMove_ = windowManagerMove_ = false;
  TPoint p = Pos(e);
  TControl* t = capture_;
  capture_ = nullptr;
  if (!t) {
    UpdateHover(p);
    return;
  }
  TPoint l = Local(t, p);
  {
    // The handler may free the control: then t is cleared, never read.
    watched_.push_back(&t);
    struct TUnwatch {
      std::vector<TControl**>& list;
      ~TUnwatch() { list.pop_back(); }
    } unwatch{watched_};
    t->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
  }
  // The handler may have hidden or freed things: look again.
  if (e->button() == Qt::LeftButton && t && !t->Destroying() && Target(p) == t && t->Showing()) t->Click();
  UpdateHover(p);
}

// Qt sends this in place of the second press; without the forwarding, the second click would have
// no MouseDown, capture or Click.
void FormHost::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void FormHost::mouseMoveEvent(QMouseEvent* e) {
  if (pendingMove_) {
    pendingMove_ = false;
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (StartWindowManagerMove(this, pressRootX_, pressRootY_)) {
      windowManagerMove_ = true;
      return;
    }
    manualMove_ = true;
  }
  if (manualMove_) {
    QPoint d = e->globalPosition().toPoint() - moveStart_;
    move(moveOrigin_ + d);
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
  form_.HostKey(VirtualKey(e), ShiftOf(e->modifiers()), true);
}

void FormHost::keyReleaseEvent(QKeyEvent* e) { form_.HostKey(VirtualKey(e), ShiftOf(e->modifiers()), false); }

void FormHost::changeEvent(QEvent* e) {
  // NOTE: a utility window counts as active in Qt while its owner is; the
  // form is active only when its own window is.
  if (e->type() == QEvent::ActivationChange) form_.HostActivated(QApplication::activeWindow() == this);
  if (e->type() == QEvent::WindowStateChange) {
    if (!(windowState() & Qt::WindowMinimized)) form_.HostRestored();
    auto* sc = static_cast<QWindowStateChangeEvent*>(e);
    bool was = sc->oldState() & Qt::WindowMinimized;
    bool now = windowState() & Qt::WindowMinimized;
    if (was != now) form_.HostMinimizedChanged(now);
    // A form has no sizing frame and its skin one size: when the desktop
    // maximises it anyway (a shortcut of the window manager), put it back.
    constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & kSized)
      QTimer::singleShot(0, this, [this, kSized] {
        if (windowState() & kSized) setWindowState(windowState() & ~kSized);
      });
    PlaceChanged();
  }
  QWidget::changeEvent(e);
}

void FormHost::closeEvent(QCloseEvent* e) {
  e->ignore();
  form_.Close();
}

bool FormHost::focusNextPrevChild(bool next) {
  // A form with tab stops moves its own focus; one without (the picker)
  // gets Tab as a key like any other, as the toolkit's own walk finds
  // nothing else to focus there either.
  if (form_.HostTab(next)) return true;
  return QWidget::focusNextPrevChild(next);
}

void FormHost::hideEvent(QHideEvent* e) {
  SetHover(nullptr);
  QWidget::hideEvent(e);
}

bool FormHost::TakesPointer() const {
  return isVisible() && !isMinimized() && !blocked_ && !QApplication::activePopupWidget();
}

// ---------------------------------------------------------------- the control tree

TPoint FormHost::Pos(QMouseEvent* e) const {
  QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

TControl* FormHost::Target(TPoint p) const {
  TWinControl* w = &form_;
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
  // A captured control can get negative or oversized coordinates when the pointer is dragged
  // outside it.
  return {formPoint.X - o.X, formPoint.Y - o.Y};
}

void FormHost::UpdateHover(TPoint p) {
  // A click's handler may have hidden the window or opened a dialog.
  SetHover(TakesPointer() && rect().contains(p.X, p.Y) ? Target(p) : nullptr);
}

void FormHost::SetHover(TControl* c) {
  if (c == hover_) return;
  TControl* old = hover_;
  hover_ = c;
  QToolTip::hideText();
  hintTimer_.stop();
  if (old) old->MouseLeave();
  if (hover_ != c) return;  // a handler moved the hover already
  setCursor(CursorFor(c ? c->Cursor() : crDefault, ratio_));
  if (c) {
    c->MouseEnter();
    if (hover_ == c && c->ShowHint() && !c->Hint().empty())
      hintTimer_.start(Application ? std::max(0, Application->HintPause) : 500);
  }
}

void FormHost::ShowHintNow() {
  if (!hover_ || !hover_->ShowHint() || hover_->Hint().empty() || !TakesPointer() || !hover_->Showing()) return;
  int hide = Application ? Application->HintHidePause : 2500;
  QToolTip::showText(QCursor::pos(), Latin1(hover_->Hint()), this, QRect(), hide);
}

void FormHost::Sync() {
  // NOTE: nobody moves a hidden window; what the toolkit reports for one
  // (its old place, when its monitor went away) is not where the form is.
  if (syncing_ || !isVisible()) return;
  QRect g = geometry();
  form_.HostMoved(Bounds(g.x(), g.y(), g.width(), g.height()));
}
