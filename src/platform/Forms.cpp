#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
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
#include "X11WindowHints.h"

TScreen* Screen = nullptr;
TApplication* Application = nullptr;

namespace {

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

class QtApp : public QApplication {
 public:
  using QApplication::QApplication;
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
  FormHost(TForm* form, QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), form_(form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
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

  void Forget(TControl* c) {
    if (hover_ == c) hover_ = nullptr;
    if (capture_ == c) capture_ = nullptr;
  }

  bool syncing = false;
  bool manualMove = false;
  QPoint moveStart, moveOrigin;

 protected:
  void paintEvent(QPaintEvent* e) override {
    form_->UpdateNow();
    TBitmap& r = form_->raster_;
    if (r.Empty()) return;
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

  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

  void mouseMoveEvent(QMouseEvent* e) override {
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

  void leaveEvent(QEvent*) override {
    if (capture_) return;
    SetHover(nullptr);
  }

  void keyPressEvent(QKeyEvent* e) override {
    QToolTip::hideText();
    form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), true);
  }
  void keyReleaseEvent(QKeyEvent* e) override { form_->HostKey(VirtualKey(e), ShiftOf(e->modifiers()), false); }

  void changeEvent(QEvent* e) override {
    // NOTE: a utility window counts as active in Qt while its owner is; the
    // form is active only when its own window is.
    if (e->type() == QEvent::ActivationChange) form_->HostActivated(QApplication::activeWindow() == this);
    if (e->type() == QEvent::WindowStateChange) {
      auto* sc = static_cast<QWindowStateChangeEvent*>(e);
      bool was = sc->oldState() & Qt::WindowMinimized;
      bool now = windowState() & Qt::WindowMinimized;
      if (was != now) form_->HostMinimizedChanged(now);
    }
    QWidget::changeEvent(e);
  }

  void closeEvent(QCloseEvent* e) override {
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

  void UpdateHover(TPoint p) { SetHover(rect().contains(p.X, p.Y) ? Target(p) : nullptr); }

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
      if (hover_ == c && c->ShowHint() && !c->Hint().empty())
        hintTimer_.start(Application ? std::max(0, Application->HintPause) : 500);
    }
  }

  void ShowHintNow() {
    if (!hover_ || !hover_->ShowHint() || hover_->Hint().empty()) return;
    int hide = Application ? Application->HintHidePause : 2500;
    QToolTip::showText(QCursor::pos(), Latin1(hover_->Hint()), this, QRect(), hide);
  }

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

void ForgetControlInHosts(TControl* c) {
  for (FormHost* h : FormHost::hosts()) h->Forget(c);
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // The window gets its owner when it first shows (PrepareWindow).
  host_ = new FormHost(this, nullptr);
  raster_.SetPixelFormat(pf24bit);
  TWinControl::SetVisible(false);
  if (Screen) Screen->forms_.push_back(this);
}

TForm::~TForm() {
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      if (Application) Application->ShowException(e);
    }
  }
  SetDestroying();
  if (Screen) {
    Screen->forms_.erase(std::remove(Screen->forms_.begin(), Screen->forms_.end(), this), Screen->forms_.end());
    if (Screen->lastActive_ == this) Screen->lastActive_ = nullptr;
    // Windows owned by this one are Qt children of its window: they must
    // not go with it.
    for (TForm* f : Screen->forms_) {
      if (f->popupParent_ == this) f->popupParent_ = nullptr;
      if (f->host_ && f->host_->parentWidget() == host_) f->host_->setParent(nullptr, f->host_->windowFlags());
    }
  }
  if (Application) {
    auto& hidden = Application->hiddenByMinimize_;
    hidden.erase(std::remove(hidden.begin(), hidden.end(), this), hidden.end());
    if (Application->activeBeforeMinimize_ == this) Application->activeBeforeMinimize_ = nullptr;
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  }
  delete host_;
  host_ = nullptr;
}

void TForm::AfterConstruction() {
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
  if (resized) InvalidateFormRect(ClientRect());
}

void TForm::SetVisible(bool v) {
  if (v == Visible() && host_ && host_->isVisible() == v) return;
  TWinControl::SetVisible(v);
  if (!host_) return;
  if (v) {
    InvalidateFormRect(ClientRect());
    DoShow();
    PrepareWindow();
    host_->syncing = true;
    host_->setGeometry(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
    host_->syncing = false;
    MapWindow();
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
  if (host_) host_->setWindowTitle(Latin1(WindowTitle()));
}

std::string TForm::WindowTitle() const {
  // The main window stands for the program on the desktop, as the
  // application's own window does on the classic desktop.
  if (Application && Application->MainForm() == this && !Application->Title.empty()) return Application->Title;
  return Caption();
}

TForm* TForm::PopupParent() const {
  if (popupParent_) return popupParent_;
  TForm* main = Application ? Application->MainForm() : nullptr;
  return main != this ? main : nullptr;
}

void TForm::SetPopupParent(TForm* parent) {
  popupParent_ = parent != this ? parent : nullptr;
  if (host_ && host_->isVisible()) PrepareWindow();
}

void TForm::SetWindowKind(TWindowKind kind) {
  windowKind_ = kind;
  if (host_ && host_->isVisible()) PrepareWindow();
}

bool TForm::HasTaskbarEntry() const { return PopupParent() == nullptr; }

void TForm::PrepareWindow() {
  if (!host_) return;
  TForm* owner = PopupParent();
  // Qt writes WM_TRANSIENT_FOR only for dialog-like window types, so a
  // window that belongs to another is a utility window or a dialog.
  Qt::WindowFlags type = Qt::Window;
  if (windowKind_ == wkDialog)
    type = Qt::Dialog;
  else if (owner || windowKind_ == wkUtility)
    type = Qt::Tool;
  QWidget* parent = owner ? owner->host_ : nullptr;
  Qt::WindowFlags flags = type | Qt::FramelessWindowHint;
  flags.setFlag(Qt::WindowStaysOnTopHint, host_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  bool reshow = false;
  // Qt adds hints of its own to the flags: compare what matters here.
  if (host_->parentWidget() != parent || host_->windowType() != type) {
    reshow = host_->isVisible();
    QRect place = host_->geometry();
    host_->setParent(parent, flags);
    host_->setGeometry(place);
  }
  if (owner) {
    // The owner's window may not have been shown yet: give it its native
    // window now, so this one is transient for it from its first showing.
    owner->host_->winId();
    host_->winId();
    if (QWindow* w = host_->windowHandle()) w->setTransientParent(owner->host_->windowHandle());
  }
  QString title = Latin1(WindowTitle());
  host_->setWindowTitle(title);
  host_->setWindowIconText(title);
  if (reshow) MapWindow();
}

void TForm::MapWindow() {
  if (HasTaskbarEntry()) {
    host_->show();
    return;
  }
  // The window manager drops the window's states when it is withdrawn.
  MarkSkipTaskbar(host_);
  // Without a taskbar entry an iconified window could not be reached: it
  // comes back as a normal one (the desktop may have iconified it along
  // with the main window).
  if (host_->isMinimized())
    host_->showNormal();
  else
    host_->show();
}

void TForm::SetColor(TColor c) {
  TControl::SetColor(c);
  InvalidateFormRect(ClientRect());
}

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
  TForm* opener = Screen ? Screen->DialogOwner() : nullptr;
  if (opener == this) opener = nullptr;
  // A window manager keeps an always-on-top window above every normal one,
  // the dialogs it opened among them: such a dialog is on top while it shows.
  TForm* owner = PopupParent();
  bool borrowTop = !Topmost() && ((owner && owner->Topmost()) || (opener && opener->Topmost()));
  ModalResult = mrNone;
  ++modalLevel_;
  host_->setWindowModality(Qt::ApplicationModal);
  if (borrowTop) ApplyTopmost(true);
  Show();
  SetFocus();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ModalResult != mrNone || !Visible() || (Application && Application->Terminated())) loop.quit();
  });
  poll.start(10);
  loop.exec();
  poll.stop();
  --modalLevel_;
  Hide();
  host_->setWindowModality(Qt::NonModal);
  if (borrowTop) ApplyTopmost(formStyle_ == fsStayOnTop);
  // The window that opened the dialog takes the keyboard again, not
  // whatever the window manager would pick.
  if (opener && opener->Visible() && !(Application && Application->Terminated())) opener->SetFocus();
  int result = ModalResult == mrNone ? int(mrCancel) : ModalResult;
  return result;
}

bool TForm::Active() const { return host_ && host_->isVisible() && QApplication::activeWindow() == host_; }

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

bool TForm::Topmost() const { return host_ && host_->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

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

void TForm::HostActivated(bool active) {
  if (active && Screen) Screen->lastActive_ = this;
  if (active) {
    if (OnActivate) OnActivate(this);
  } else {
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TForm::HostMinimizedChanged(bool minimized) {
  if (!Application) return;
  if (minimized)
    Application->WindowMinimized(this);
  else if (Application->MainForm() == this)
    Application->MainWindowRestored();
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
long long AreaOf(const TRect& r) { return r.IsEmpty() ? 0 : (long long)r.Width() * r.Height(); }
}  // namespace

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
  if (dirty_.size() > kMostRects) {
    TRect all;
    for (const TRect& d : dirty_) all = all.Union(d);
    dirty_.assign(1, all);
  }
  if (host_) host_->update(ToQRect(area));
}

void TForm::UpdateNow() {
  if (raster_.Width() != Width() || raster_.Height() != Height()) {
    raster_.SetSize(Width(), Height());
    dirty_.assign(1, ClientRect());
  }
  if (dirty_.empty() || raster_.Empty()) return;
  std::vector<TRect> areas;
  areas.swap(dirty_);
  for (const TRect& area : areas) {
    TCanvas canvas(raster_.View24(), {0, 0}, area);
    canvas.Font.Assign(Font());
    PaintTree(canvas);
    if (host_) host_->update(ToQRect(area));
  }
}

TBitmap& TForm::Raster() {
  UpdateNow();
  return raster_;
}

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
  return s ? int(s->geometry().width() * s->devicePixelRatio()) : 0;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? int(s->geometry().height() * s->devicePixelRatio()) : 0;
}

namespace {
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

TForm* TScreen::DialogOwner() const {
  if (TForm* f = ActiveForm()) return f;
  auto shown = [](TForm* f) { return f && f->Visible() && f->HostWidget() && f->HostWidget()->isVisible(); };
  if (shown(lastActive_)) return lastActive_;
  TForm* main = Application ? Application->MainForm() : nullptr;
  return shown(main) ? main : nullptr;
}

bool TScreen::SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) {
  QPixmap pm(QString::fromStdString(pngPath));
  if (pm.isNull()) return false;
  CursorTable()[number] = QCursor(pm, hotX, hotY);
  return true;
}

bool TScreen::HasCursor(TCursor number) const { return CursorTable().count(number) != 0; }

// ---------------------------------------------------------------- TApplication

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (!qApp) new QtApp(argc, argv);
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
  if (terminated_) return;
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool TApplication::LoadIcon(const std::vector<std::string>& pictures) {
  QIcon icon;
  for (const std::string& path : pictures) {
    QPixmap pm(QString::fromStdString(path));
    if (!pm.isNull()) icon.addPixmap(pm);
  }
  if (icon.isNull()) return false;
  // Every window without an icon of its own shows it, in every size it has.
  QApplication::setWindowIcon(icon);
  return true;
}

void TApplication::SetDesktopIdentity(const std::string& className, const std::string& desktopFileName) {
  // NOTE: on X11 the toolkit takes the class of WM_CLASS from the
  // application name when it creates its first window.
  QCoreApplication::setApplicationName(QString::fromStdString(className));
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
}

void TApplication::WindowMinimized(TForm* form) {
  if (minimized_ || !mainForm_ || !form) return;
  Minimize();
}

void TApplication::Minimize() {
  if (!mainForm_ || minimized_) return;
  minimized_ = true;
  activeBeforeMinimize_ = Screen->DialogOwner();
  hiddenByMinimize_.clear();
  for (TForm* f : Screen->forms_)
    if (f != mainForm_ && f->Visible()) {
      hiddenByMinimize_.push_back(f);
      f->HostWidget()->hide();
    }
  mainForm_->SetWindowState(wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::MainWindowRestored() {
  if (!minimized_) return;
  minimized_ = false;
  std::vector<TForm*> hidden;
  hidden.swap(hiddenByMinimize_);
  for (TForm* f : hidden) {
    if (f->Visible()) f->MapWindow();
  }
  // The window manager gives the focus to the windows just shown: the one
  // that had it before takes it back.
  TForm* back = activeBeforeMinimize_ ? activeBeforeMinimize_ : mainForm_;
  activeBeforeMinimize_ = nullptr;
  if (back && back->Visible() && back->HostWidget()->isVisible()) back->SetFocus();
  if (OnRestore) OnRestore(this);
}

void TApplication::Restore() {
  if (!mainForm_) return;
  QWidget* w = mainForm_->HostWidget();
  // NOTE: a hidden window shown while still minimised is mapped as iconic
  // (_NET_WM_STATE_HIDDEN), which a window manager started later honours:
  // the state goes first, then the window is mapped.
  w->showNormal();
  MainWindowRestored();
}

void TApplication::BringToFront() {
  if (mainForm_) mainForm_->BringToFront();
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  // The classic box ends the sentence with a full stop.
  if (!text.empty() && text.back() > '.') text += '.';
  TForm* owner = Screen ? Screen->DialogOwner() : nullptr;
  // Owned by the form the user works in: above it, and the focus goes back to it.
  QMessageBox box(QMessageBox::Critical, Latin1(Title), Latin1(text), QMessageBox::Ok,
                  owner ? owner->HostWidget() : nullptr);
  if (owner && owner->Topmost()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
  if (owner && owner->Visible() && !terminated_) owner->SetFocus();
}

std::string TApplication::ExeName() { return QCoreApplication::applicationFilePath().toStdString(); }
