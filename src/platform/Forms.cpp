/*
 * Puts the class library's forms on the screen as frameless Qt windows. Each form has a FormHost
 * widget, which turns Qt's mouse, key and window events into calls on the form and on the control
 * under the pointer. Drawing runs the other way: invalidated areas gather in the form,
 * PaintPending() paints them into its raster, and the presenter sends them out when the event loop
 * is about to wait, or Qt's paint event does where direct output is not possible. TApplication
 * runs the loop and minimises and restores the forms together. A Qt application must exist before
 * the first form; TApplication creates one if there is none.
 */
#include "Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <map>

#include "InputBridge.h"
#include "QtBridge.h"
#include "ScreenReader.h"
#include "X11Present.h"

TScreen* Screen = nullptr;
TApplication* Application = nullptr;

namespace {

// The cursors registered with SetCustomCursor(), by number. HasCursor() knows only these, not the
// standard shapes below.
std::map<int, QCursor>& CursorTable() {
  static std::map<int, QCursor> table;
  return table;
}

// A registered cursor wins over the standard shape of the same number; a number known to neither
// gives the arrow.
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

class QtApp : public QApplication {
 public:
  using QApplication::QApplication;
  // Qt does not support exceptions passing through its event loop, so they are stopped at each
  // delivery. An event whose handler threw counts as not handled. While there is no Application,
  // the error is dropped.
  bool notify(QObject* receiver, QEvent* event) override {
    // Every exception that reaches the event loop is shown; the program runs on.
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      if (Application) Application->ShowException(e);
    } catch (...) {
      if (Application) Application->ShowException(std::string("Unknown error"));
    }
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------- host window

class FormHost : public QWidget {
 public:
  // The widget stays in hosts() for as long as it lives, so that ForgetControlInHosts() reaches
  // it.
  FormHost(TForm* form, QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), form_(form) {
    // paintEvent() copies a finished picture over the exposed region, so Qt need not clear it
    // first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    hintTimer_.setSingleShot(true);
    QObject::connect(&hintTimer_, &QTimer::timeout, [this] { ShowHintNow(); });
    hosts().push_back(this);
  }
  ~FormHost() override { hosts().erase(std::remove(hosts().begin(), hosts().end(), this), hosts().end()); }

  static std::vector<FormHost*>& hosts() {
    static std::vector<FormHost*> list;
    return list;
  }

  // Only clears the pointers: the control gets no MouseLeave() or MouseUp().
  void Forget(TControl* c) {
    if (hover_ == c) hover_ = nullptr;
    if (capture_ == c) capture_ = nullptr;
  }

  // Set while the form itself places the widget, so that Sync() does not write the geometry back.
  // The widget is at least 1 x 1, and a form of width 0 would otherwise become 1 wide.
  bool syncing = false;
  // A window drag without the desktop's help, begun by StartSystemMove(); the two points are the
  // pointer and the window at its start.
  bool manualMove = false;
  QPoint moveStart, moveOrigin;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // NOTE: update() inside a paint event schedules another one: only what
    // this paint does not cover is handed back to Qt.
    for (const TRect& area : form_->PaintPending())
      if (!e->region().contains(ToQRect(area))) update(ToQRect(area));
    // Read only after PaintPending(), which may have given the raster a new size.
    TBitmap& r = form_->raster_;
    if (r.Empty()) return;
    // Wraps the raster's memory without a copy, so the raster must stay as it is until the drawing
    // is done.
    QImage img(r.Bits(), r.Width(), r.Height(), r.Stride(), QImage::Format_BGR888);
    QPainter p(this);
    for (const QRect& rect : e->region()) p.drawImage(rect, img, rect);
  }

  void moveEvent(QMoveEvent*) override { Sync(); }
  void resizeEvent(QResizeEvent*) override { Sync(); }

  void mousePressEvent(QMouseEvent* e) override {
    QToolTip::hideText();
    hintTimer_.stop();
    TPoint p = Pos(e);
    TControl* t = Target(p);
    // The pressed control gets the moves and the release that follow, even when the pointer has
    // left it.
    capture_ = t;
    pressButton_ = e->button();
    if (!t) return;
    TPoint l = Local(t, p);
    t->MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), l.X, l.Y);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (manualMove && e->buttons() == Qt::NoButton) manualMove = false;
    TPoint p = Pos(e);
    TControl* t = capture_;
    // Cleared before the handlers run: a modal loop opened by MouseUp() or Click() must not find
    // the old capture still in force.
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

  // Qt sends this event in place of the second press. Treated as a press, it lets the second
  // release click again.
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (manualMove) {
      // Measured from the start of the drag, so rounding or lost events do not add up. Pointer
      // from (500, 300) to (520, 290), window at (100, 50): it goes to (120, 40).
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

  void leaveEvent(QEvent*) override {
    // During a capture the pointer may leave with the button down; the release sets the hover
    // right.
    if (capture_) return;
    SetHover(nullptr);
  }

  void keyPressEvent(QKeyEvent* e) override {
    QToolTip::hideText();
    form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), true);
  }
  void keyReleaseEvent(QKeyEvent* e) override { form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), false); }

  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange) form_->HostActivated(isActiveWindow());
    if (e->type() == QEvent::WindowStateChange) {
      // Runs on a change to any state but minimised, also from normal to maximised. The waiting
      // callbacks are used up by the first such change.
      if (!(windowState() & Qt::WindowMinimized)) form_->HostRestored();
      auto* sc = static_cast<QWindowStateChangeEvent*>(e);
      // Catches a restore made through the desktop, which does not pass through
      // TApplication::Restore(). Only the main form leaving the minimised state brings the other
      // forms back.
      if ((sc->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) && Application &&
          Application->MainForm() == form_)
        Application->MainWindowRestored();
    }
    QWidget::changeEvent(e);
  }

  void closeEvent(QCloseEvent* e) override {
    // An accepted close would make Qt hide the widget behind the form's back. The form decides
    // instead, after asking OnClose.
    e->ignore();
    form_->Close();
  }

 private:
  static bool Alive(TControl* c) {
    for (FormHost* h : hosts())
      if (h->hover_ == c || h->capture_ == c) return true;
    return c != nullptr && !c->Destroying();
  }

  TPoint Pos(QMouseEvent* e) const {
    QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
  }

  // Walks from the form down to the innermost control at the point, shifting the point into each
  // container's coordinates. A container with nothing there is itself the answer, so the result is
  // never null. With a panel at (100, 50), the point (130, 85) is looked up inside it as (30, 35).
  TControl* Target(TPoint p) const {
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

  static TPoint Local(TControl* c, TPoint formPoint) {
    TPoint o = c->ClientToForm({0, 0});
    return {formPoint.X - o.X, formPoint.Y - o.Y};
  }

  // A captured drag can end outside the window, where no control is hovered.
  void UpdateHover(TPoint p) { SetHover(rect().contains(p.X, p.Y) ? Target(p) : nullptr); }

  // The new control is stored before the old one hears MouseLeave(), so a handler that moves the
  // hover again starts from the current state, and this outer call then gives way.
  void SetHover(TControl* c) {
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
      // MouseEnter() may have moved the hover as well; the hint's waiting time starts only if this
      // control still has it.
      if (hover_ == c && c->ShowHint() && !c->Hint().empty())
        hintTimer_.start(Application ? std::max(0, Application->HintPause) : 500);
    }
  }

  void ShowHintNow() {
    // Checked again, since the hover, the flag or the text may have changed while the timer ran.
    if (!hover_ || !hover_->ShowHint() || hover_->Hint().empty()) return;
    int hide = Application ? Application->HintHidePause : 2500;
    QToolTip::showText(QCursor::pos(), Latin1(hover_->Hint()), this, QRect(), hide);
  }

  // Stores a geometry that came from the desktop. It calls TControl's SetBounds(), because the
  // form's own would set the widget's geometry once more. The repaint for a new size is left to
  // PaintPending(), which compares the raster with the form.
  void Sync() {
    if (syncing) return;
    QRect g = geometry();
    form_->TControl::SetBounds(g.x(), g.y(), g.width(), g.height());
  }

  TForm* form_;
  TControl* hover_ = nullptr;
  TControl* capture_ = nullptr;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  QTimer hintTimer_;
};

// The hosts keep bare pointers, so this has to be called before a control's memory goes.
void ForgetControlInHosts(TControl* c) {
  for (FormHost* h : FormHost::hosts()) h->Forget(c);
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // Forms made after the main form become children of its window, and the desktop keeps them above
  // it. A form made while no main form is set gets a window without a parent.
  QWidget* ownerWindow = (Application && Application->MainForm()) ? Application->MainForm()->HostWidget() : nullptr;
  host_ = new FormHost(this, ownerWindow);
  raster_.SetPixelFormat(pf24bit);
  TWinControl::SetVisible(false);
  if (Screen) Screen->forms_.push_back(this);
}

TForm::~TForm() {
  if (OnDestroy) {
    // An exception that leaves a destructor ends the program, so the handler's error is shown
    // here.
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      if (Application) Application->ShowException(e);
    }
  }
  SetDestroying();
  if (Screen) Screen->forms_.erase(std::remove(Screen->forms_.begin(), Screen->forms_.end(), this), Screen->forms_.end());
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  // The presenter was made for host_, so it goes while the widget still exists.
  presenter_.reset();
  delete host_;
  host_ = nullptr;
}

void TForm::AfterConstruction() {
  // Loaded() runs on the whole tree first, so OnCreate meets components that apply their settings.
  EndLoading();
  if (OnCreate) OnCreate(this);
}

QWidget* TForm::HostWidget() const { return host_; }

void TForm::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  if (host_) {
    host_->syncing = true;
    host_->setGeometry(left, top, std::max(1, width), std::max(1, height));
    host_->syncing = false;
  }
  // A mere move keeps the picture; only a new size needs a repaint.
  if (resized) InvalidateFormRect(ClientRect());
}

void TForm::SetVisible(bool v) {
  // The widget is compared too: TApplication::Minimize() hides widgets whose forms stay Visible(),
  // and showing such a form must not be skipped.
  if (v == Visible() && host_ && host_->isVisible() == v) return;
  TWinControl::SetVisible(v);
  if (!host_) return;
  if (v) {
    InvalidateFormRect(ClientRect());
    // OnShow runs before the window appears and the bounds are read after it, so a handler can
    // still place the form.
    DoShow();
    host_->syncing = true;
    host_->setGeometry(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
    host_->syncing = false;
    host_->show();
    // Asked for after show(), when the native window exists. Without a presenter the form is
    // painted through Qt, and the next showing asks again.
    if (!presenter_) presenter_ = TX11Presenter::For(host_);
  } else {
    host_->hide();
    DoHide();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::SetCaption(const std::string& text) {
  TControl::SetCaption(text);
  if (host_) host_->setWindowTitle(Latin1(text));
}

void TForm::SetColor(TColor c) {
  TControl::SetColor(c);
  InvalidateFormRect(ClientRect());
}

// OnClose may change the action. caNone keeps the form open; for the main form any other action
// ends the program, caMinimize included. A modal form closed without a result gets mrCancel, which
// lets ShowModal() return.
void TForm::Close() {
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == caMinimize) {
    SetWindowState(wsMinimized);
    return;
  }
  if (modalLevel_ > 0 && ModalResult == mrNone) ModalResult = mrCancel;
  Hide();
}

int TForm::ShowModal() {
  ModalResult = mrNone;
  ++modalLevel_;
  host_->setWindowModality(Qt::ApplicationModal);
  Show();
  SetFocus();
  QEventLoop loop;
  QTimer poll;
  // Setting ModalResult does not leave the loop by itself. The timer looks every 10 ms, and also
  // leaves when the form has been hidden or the application is ending.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ModalResult != mrNone || !Visible() || (Application && Application->Terminated())) loop.quit();
  });
  poll.start(10);
  loop.exec();
  poll.stop();
  --modalLevel_;
  Hide();
  host_->setWindowModality(Qt::NonModal);
  // A form that was hidden without a result counts as cancelled, so the caller never gets mrNone.
  int result = ModalResult == mrNone ? int(mrCancel) : ModalResult;
  return result;
}

bool TForm::Active() const { return host_ && host_->isVisible() && host_->isActiveWindow(); }

void TForm::SetFocus() {
  if (!host_ || !host_->isVisible()) return;
  host_->raise();
  host_->activateWindow();
  host_->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::BringToFront() {
  if (!host_) return;
  if (host_->isMinimized()) host_->showNormal();
  host_->raise();
  host_->activateWindow();
}

TWindowState TForm::WindowState() const {
  if (!host_) return wsNormal;
  if (host_->isMinimized()) return wsMinimized;
  if (host_->isMaximized()) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState s) {
  if (!host_) return;
  switch (s) {
    case wsMinimized: host_->showMinimized(); break;
    case wsMaximized: host_->showMaximized(); break;
    case wsNormal:
      // showNormal() would also show a hidden window while the form still counts as invisible.
      if (host_->isVisible()) host_->showNormal();
      break;
  }
}

void TForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  ApplyTopmost(s == fsStayOnTop);
}

void TForm::ApplyTopmost(bool topmost) {
  if (!host_) return;
  // NOTE: QWidget::setWindowFlag on a shown window unmaps it, and a widget
  // whose flags differ from its window's is given a new native window at the
  // next show. Keep both in step without telling the widget to rebuild.
  Qt::WindowFlags flags = host_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  host_->overrideWindowFlags(flags);
  if (QWindow* w = host_->windowHandle()) w->setFlags(flags);
  if (topmost && host_->isVisible()) host_->raise();
}

// The visible shape is the union of the rectangles; an empty list gives the full window back.
void TForm::SetWindowShape(const std::vector<TRect>& rects) {
  if (!host_) return;
  if (rects.empty()) {
    host_->clearMask();
    return;
  }
  QRegion region;
  for (const TRect& r : rects) region += ToQRect(r);
  host_->setMask(region);
}

void TForm::StartSystemMove() {
  if (!host_) return;
  QWindow* w = host_->windowHandle();
  if (w && w->startSystemMove()) return;
  // The desktop has no move loop for us: follow the mouse ourselves.
  host_->manualMove = true;
  host_->moveStart = QCursor::pos();
  host_->moveOrigin = host_->pos();
}

// The screen's event follows the form's own, on losing activation as well as on gaining it, so a
// switch between two forms can raise it twice.
void TForm::HostActivated(bool active) {
  if (active) {
    if (OnActivate) OnActivate(this);
  } else {
    if (OnDeactivate) OnDeactivate(this);
  }
  if (Screen && Screen->OnActiveFormChange) Screen->OnActiveFormChange(this);
}

bool TForm::Minimised() const { return host_ && host_->isMinimized(); }

// Keeps one callback per component: a new request replaces that component's earlier one.
void TForm::WhenRestored(TComponent* who, std::function<void()> fn) {
  ForgetWhenRestored(who);
  whenRestored_.emplace_back(who, std::move(fn));
}

void TForm::ForgetWhenRestored(TComponent* who) {
  whenRestored_.erase(std::remove_if(whenRestored_.begin(), whenRestored_.end(),
                                     [who](const auto& e) { return e.first == who; }),
                      whenRestored_.end());
}

// Each callback runs once. The list is emptied first, so one that registers again waits for the
// next restore instead of running in this round.
void TForm::HostRestored() {
  std::vector<std::pair<TComponent*, std::function<void()>>> due;
  due.swap(whenRestored_);
  for (auto& e : due) e.second();
}

void TForm::HostKey(unsigned short key, TShiftState shift, bool down) {
  if (down) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
  } else {
    if (OnKeyUp) OnKeyUp(this, key, shift);
  }
}

void TForm::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(ClientRect());
}

namespace {
// Widened before multiplying, so that the areas of large rectangles do not overflow an int.
long long AreaOf(const TRect& r) { return r.IsEmpty() ? 0 : (long long)r.Width() * r.Height(); }
}  // namespace

// Clips the area to the form, merges it with pending ones where that is cheap, and asks for
// output. After a merge the search starts over, as the grown rectangle may now fit another; each
// merge removes an entry, so this ends.
void TForm::InvalidateFormRect(const TRect& r) {
  TRect area = r.Intersect(ClientRect());
  if (area.IsEmpty()) return;
  // The pending region is a few rectangles, so a change at the top and one
  // at the bottom of the window do not repaint everything in between.
  constexpr std::size_t kMostRects = 6;
  for (;;) {
    bool merged = false;
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
      TRect u = dirty_[i].Union(area);
      // Merges when the union is at most a quarter larger than the two areas together. Two 100 x
      // 20 strips side by side give 4000 against a limit of 5000 and merge; at the top and bottom
      // of a window 400 high their union is 40000, and they stay apart.
      if (AreaOf(u) <= (AreaOf(dirty_[i]) + AreaOf(area)) * 5 / 4) {
        area = u;
        dirty_.erase(dirty_.begin() + std::ptrdiff_t(i));
        merged = true;
        break;
      }
    }
    if (!merged) break;
  }
  dirty_.push_back(area);
  // A seventh rectangle turns the list into a single one that covers them all.
  if (dirty_.size() > kMostRects) {
    TRect all;
    for (const TRect& d : dirty_) all = all.Union(d);
    dirty_.assign(1, all);
  }
  RequestPresent(area);
}

// The presenter puts raster pixels straight onto window pixels, which fits only at a scale of
// exactly 1.
bool TForm::DirectPresentable() const {
  if (!presenter_ || !host_ || !host_->isVisible() || host_->devicePixelRatioF() != 1.0) return false;
  // A real child widget (the memo's editor) is painted by Qt over the raster.
  for (QObject* o : host_->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && w->isVisible()) return false;
  }
  return true;
}

bool TForm::PresentLater() const {
  // Unmapped, the window shows nothing: its whole face is painted again when
  // it is exposed (X11Present.h), so nothing is painted or sent before.
  return presenter_ && host_ && host_->isMinimized();
}

// Without direct output Qt collects the areas, and paintEvent() paints and copies them later.
// Otherwise the form is only marked here.
void TForm::RequestPresent(const TRect& area) {
  if (!host_ || PresentLater()) return;
  if (!DirectPresentable() || !Screen) {
    host_->update(ToQRect(area));
    return;
  }
  presentPending_ = true;
  // Once for everything invalidated while the event loop has work: when it
  // is about to wait again (no posted event, no wake-up of its own).
  static const bool hooked = [] {
    // Connected once for the whole program, at the first direct request; it then serves the forms
    // on the screen's list.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
      if (!Screen) return;
      for (TForm* f : Screen->forms_)
        if (f->presentPending_) {
          // Reset before painting, so that an invalidation made while painting marks the form for
          // the next round.
          f->presentPending_ = false;
          if (!f->PresentLater()) f->Present(f->PaintPending());
        }
    });
    return true;
  }();
  (void)hooked;
}

// Expects areas that are already painted in the raster. On the Qt route paintEvent() copies them
// from there.
void TForm::Present(const std::vector<TRect>& areas) {
  if (areas.empty() || !host_) return;
  if (DirectPresentable()) {
    presenter_->Put(raster_, areas);
    return;
  }
  for (const TRect& area : areas) host_->update(ToQRect(area));
}

std::vector<TRect> TForm::PaintPending() {
  // The first paint and a resize arrive here alike: the raster takes the form's size and is
  // painted whole, whatever was pending.
  if (raster_.Width() != Width() || raster_.Height() != Height()) {
    raster_.SetSize(Width(), Height());
    dirty_.assign(1, ClientRect());
  }
  std::vector<TRect> areas;
  if (dirty_.empty() || raster_.Empty()) return areas;
  // Taken out before painting, so that what PaintTree() invalidates lands in dirty_ for the next
  // round and not in the list being walked.
  areas.swap(dirty_);
  for (const TRect& area : areas) {
    TCanvas canvas(raster_.View24(), {0, 0}, area);
    canvas.Font.Assign(Font());
    PaintTree(canvas);
  }
  return areas;
}

void TForm::UpdateNow() {
  if (!PresentLater()) Present(PaintPending());
}

// Paints what is pending even when the window is minimised, unlike UpdateNow(), because the caller
// is about to use the pixels.
TBitmap& TForm::Raster() {
  Present(PaintPending());
  return raster_;
}

// Paints the whole form into another bitmap; the form's raster and its pending areas stay as they
// are.
void TForm::PaintTo(TBitmap& out) {
  out.SetPixelFormat(pf24bit);
  out.SetSize(Width(), Height());
  if (out.Empty()) return;
  TCanvas canvas(out.View24(), {0, 0}, ClientRect());
  canvas.Font.Assign(Font());
  PaintTree(canvas);
}

// ---------------------------------------------------------------- TScreen

int TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  // Qt measures in scaled units: a width of 1280 at a ratio of 1.5 is 1920 pixels. Without a
  // screen the result is 0.
  return s ? int(s->geometry().width() * s->devicePixelRatio()) : 0;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? int(s->geometry().height() * s->devicePixelRatio()) : 0;
}

namespace {
// Makes the primary screen's corner the origin, then scales to pixels. With the primary screen at
// x = 1920, a monitor at x = 0 and ratio 1 starts at -1920, so negative coordinates are normal.
TRect Physical(const QRect& r, qreal dpr, QPoint primaryOrigin) {
  return Bounds(int((r.x() - primaryOrigin.x()) * dpr), int((r.y() - primaryOrigin.y()) * dpr), int(r.width() * dpr),
                int(r.height() * dpr));
}
QPoint PrimaryOrigin() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().topLeft() : QPoint();
}
}  // namespace

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? Physical(s->availableGeometry(), s->devicePixelRatio(), PrimaryOrigin()) : TRect{};
}

// Follows the same screen order as MonitorWorkAreas(), so an index means the same monitor in both.
std::vector<TRect> TScreen::MonitorRects() const {
  std::vector<TRect> out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(Physical(s->geometry(), s->devicePixelRatio(), PrimaryOrigin()));
  return out;
}

std::vector<TRect> TScreen::MonitorWorkAreas() const {
  std::vector<TRect> out;
  for (QScreen* s : QGuiApplication::screens())
    out.push_back(Physical(s->availableGeometry(), s->devicePixelRatio(), PrimaryOrigin()));
  return out;
}

TForm* TScreen::ActiveForm() const {
  for (TForm* f : forms_)
    if (f->Active()) return f;
  return nullptr;
}

// An image that cannot be loaded leaves the table unchanged. A window already showing the old
// cursor takes the new one when its hover next changes.
bool TScreen::SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) {
  QPixmap pm(QString::fromStdString(pngPath));
  if (pm.isNull()) return false;
  CursorTable()[number] = QCursor(pm, hotX, hotY);
  return true;
}

bool TScreen::HasCursor(TCursor number) const { return CursorTable().count(number) != 0; }

// ---------------------------------------------------------------- TApplication

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  // Qt keeps referring to argc and argv, so both must outlive the application object.
  if (!qApp) new QtApp(argc, argv);
  // The program ends through Terminate(); hiding the last window, as when it sits in the tray,
  // must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  Application = this;
  if (!Screen) Screen = new TScreen;
  SetHintColor(HintColor);
}

TApplication::~TApplication() {
  // Forms go first, while the application and the screen still exist.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  Application = nullptr;
}

void TApplication::SetHintColor(TColor c) {
  HintColor = c;
  QPalette pal = QToolTip::palette();
  pal.setColor(QPalette::ToolTipBase, ToQColor(c));
  pal.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
  QToolTip::setPalette(pal);
}

void TApplication::Run() {
  // quit() has no effect before the loop has started, so an earlier Terminate() is honoured here.
  if (terminated_) return;
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The other forms are hidden at widget level only: they stay Visible(), and the list remembers
// which to bring back. A second call returns at once, as it would otherwise empty that list.
void TApplication::Minimize() {
  if (!mainForm_ || minimized_) return;
  minimized_ = true;
  hiddenByMinimize_.clear();
  for (TForm* f : Screen->forms_)
    if (f != mainForm_ && f->Visible()) {
      hiddenByMinimize_.push_back(f);
      f->HostWidget()->hide();
    }
  mainForm_->SetWindowState(wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

// Reached both from Restore() and from the main window's state change; the flag lets only the
// first one through, so OnRestore fires once. A form made invisible in the meantime stays hidden.
void TApplication::MainWindowRestored() {
  if (!minimized_) return;
  minimized_ = false;
  for (TForm* f : hiddenByMinimize_)
    if (f->Visible()) f->HostWidget()->show();
  hiddenByMinimize_.clear();
  if (OnRestore) OnRestore(this);
}

void TApplication::Restore() {
  if (!mainForm_) return;
  QWidget* w = mainForm_->HostWidget();
  // The main window may be hidden altogether, not just minimised, so it is shown first.
  if (!w->isVisible()) w->show();
  w->showNormal();
  MainWindowRestored();
}

void TApplication::BringToFront() {
  if (mainForm_) mainForm_->BringToFront();
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

// The last character decides: letters and digits come after the full stop in ASCII, so "Disk full"
// becomes "Disk full.", while a text ending in "!" stays as it is.
void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  // The classic box ends the sentence with a full stop.
  if (!text.empty() && text.back() > '.') text += '.';
  QMessageBox box(QMessageBox::Critical, Latin1(Title), Latin1(text), QMessageBox::Ok);
  box.exec();
}

std::string TApplication::ExeName() { return QCoreApplication::applicationFilePath().toStdString(); }
