#include "platform/classlib/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QCursor>
#include <QEventLoop>
#include <QMessageBox>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <cassert>

#include "platform/classlib/FormWindow.h"
#include "raster/Rounding.h"
#include "platform/classlib/Monitors.h"
#include "platform/qt/FormHost.h"
#include "platform/qt/QtBridge.h"
#include "platform/os/ClipboardKeeper.h"
#include "platform/os/ScreenReader.h"
#include "platform/os/X11WindowHints.h"
#include "platform/os/X11Present.h"
#include "platform/os/X11Shape.h"

TScreen* Screen = nullptr;
TApplication* Application = nullptr;

namespace {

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

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // The window gets its owner when it first shows (PrepareWindow).
  host_ = new FormHost(this, nullptr);
  TWinControl::SetVisible(false);
  if (Screen) Screen->forms_.push_back(this);
}

void TForm::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  if (destroyEventRaised_) return;
  destroyEventRaised_ = true;
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception& e) {
      if (Application) Application->ShowException(e);
    }
  }
}

TForm::~TForm() {
  // Raising OnDestroy here would hand handlers a form whose derived part is
  // already destroyed.
  assert((destroyEventRaised_ || !OnDestroy) && "a form with OnDestroy must be freed with delete");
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
  presenter_.reset();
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
    if (!presenter_) presenter_ = TX11Presenter::For(host_);
    ApplyWindowShape();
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
    ApplyWindowShape();  // a new window has no shape yet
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
  return host_->isMinimized() ? wsMinimized : wsNormal;
}

void TForm::SetWindowState(TWindowState s) {
  if (!host_) return;
  switch (s) {
    case wsMinimized: host_->showMinimized(); break;
    case wsMaximized:  // a form keeps the size it was made for: normal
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
  if (rects.empty()) {
    SetWindowShape(TShapeAtScale{});
    return;
  }
  SetWindowShape([rects](int scale) {
    std::vector<TRect> out;
    out.reserve(rects.size());
    for (const TRect& r : rects) out.push_back({r.Left * scale, r.Top * scale, r.Right * scale, r.Bottom * scale});
    return out;
  });
}

void TForm::SetWindowShape(TShapeAtScale shapeAt) {
  shapeAt_ = std::move(shapeAt);
  if (!host_) return;
  // The toolkit's mask is logical: the shape at scale 1. A window at
  // another ratio on X11 then gets its device pixels' shape over it.
  const std::vector<TRect> logical = shapeAt_ ? shapeAt_(1) : std::vector<TRect>{};
  if (logical.empty()) {
    host_->clearMask();
  } else {
    QRegion region;
    for (const TRect& r : logical) region += ToQRect(r);
    host_->setMask(region);
  }
  ApplyWindowShape();
}

void TForm::ApplyWindowShape() {
  if (!host_ || !shapeAt_ || !host_->testAttribute(Qt::WA_WState_Created)) return;
  const double ratio = DeviceRatio();
  const int scale = PaintScaleFor(ratio);
  if (scale == 1 && ratio == 1.0) return;  // the toolkit's own mask is exact
  std::vector<TRect> shape = shapeAt_(scale);
  if (shape.empty()) return;
  if (ratio != double(scale)) {
    // The whole shape, not only the part the window's size shows now: a
    // window that grows (the picker's magnifier) keeps it.
    TRect extent;
    for (const TRect& r : shape) extent = extent.Union(r);
    const int w = (extent.Right + scale - 1) / scale, h = (extent.Bottom + scale - 1) / scale;
    const QSize device = QSize(w, h) * ratio;
    shape = DeviceShape(shape, w, h, scale, {device.width(), device.height()});
  }
  SetX11WindowShape(host_, shape);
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
  if (Screen && Screen->OnActiveFormChange) Screen->OnActiveFormChange(this);
}

bool TForm::Minimised() const { return host_ && host_->isMinimized(); }

void TForm::WhenRestored(TComponent* who, std::function<void()> fn) {
  ForgetWhenRestored(who);
  whenRestored_.emplace_back(who, std::move(fn));
}

void TForm::ForgetWhenRestored(TComponent* who) {
  whenRestored_.erase(
      std::remove_if(whenRestored_.begin(), whenRestored_.end(), [who](const auto& e) { return e.first == who; }),
      whenRestored_.end());
}

void TForm::HostRestored() {
  std::vector<std::pair<TComponent*, std::function<void()>>> due;
  due.swap(whenRestored_);
  for (auto& e : due) e.second();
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
  RequestPresent(area);
}

bool TForm::DirectPresentable() const {
  if (!presenter_ || !host_ || !host_->isVisible()) return false;
  // The raster is made for the ratio the window has now (PaintPending).
  if (!host_->windowHandle() || raster_.Ratio() != DeviceRatio()) return false;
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
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
      if (!Screen) return;
      for (TForm* f : Screen->forms_)
        if (f->presentPending_) {
          f->presentPending_ = false;
          if (!f->PresentLater()) f->Present(f->PaintPending());
        }
    });
    return true;
  }();
  (void)hooked;
}

void TForm::Present(const std::vector<TRect>& areas) {
  if (areas.empty() || !host_) return;
  if (DirectPresentable()) {
    if (raster_.PaintScale() == 1 && raster_.Ratio() == 1.0) {
      presenter_->Put(raster_.Device(), areas);  // logical pixels are device pixels
      return;
    }
    std::vector<TRect> device;
    device.reserve(areas.size());
    for (const TRect& area : areas) device.push_back(raster_.ToDevice(area));
    presenter_->Put(raster_.Device(), device);
    return;
  }
  for (const TRect& area : areas) host_->update(ToQRect(area));
}

double TForm::DeviceRatio() const { return host_ ? host_->Ratio() : 1.0; }

bool TForm::PrepareRaster() {
  const double ratio = DeviceRatio();
  if (raster_.Matches(Width(), Height(), ratio)) return false;
  const int before = raster_.PaintScale();
  const QSize device = host_ ? host_->DeviceSize() : QSize(Width(), Height());
  if (!raster_.Prepare(Width(), Height(), ratio, {device.width(), device.height()})) return false;
  if (raster_.PaintScale() != before) ApplyWindowShape();
  return true;
}

void TForm::HostRatioChanged() {
  // Painted afresh at the new ratio at the next paint, shape and all.
  InvalidateFormRect(ClientRect());
  ApplyWindowShape();
}

std::vector<TRect> TForm::PaintPending() {
  if (PrepareRaster()) dirty_.assign(1, ClientRect());
  std::vector<TRect> areas;
  if (dirty_.empty() || raster_.Empty()) return areas;
  areas.swap(dirty_);
  TBitmap& paint = raster_.Paint();
  for (const TRect& area : areas) {
    TCanvas canvas(paint.View24(), {0, 0}, area, paint.Scale());
    canvas.Font.Assign(Font());
    PaintTree(canvas);
  }
  raster_.Resolve(areas);  // the device pixels shown, at a ratio between whole scales
  return areas;
}

void TForm::UpdateNow() {
  if (PresentLater()) return;
  Present(PaintPending());
  // Everything is on screen: nothing is left for the event loop's turn.
  if (dirty_.empty()) presentPending_ = false;
}

TBitmap& TForm::Raster() {
  Present(PaintPending());
  return raster_.Device();
}

void TForm::PaintTo(TBitmap& out) {
  out.SetPixelFormat(pf24bit);
  out.SetSize(Width(), Height());
  if (out.Empty()) return;
  TCanvas canvas(out.View24(), {0, 0}, ClientRect(), out.Scale());
  canvas.Font.Assign(Font());
  PaintTree(canvas);
}

// ---------------------------------------------------------------- TScreen

int TScreen::Width() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? 0 : l.ScreenBounds(l.Monitors.front()).Width();
}

int TScreen::Height() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? 0 : l.ScreenBounds(l.Monitors.front()).Height();
}

TRect TScreen::WorkAreaRect() const {
  TMonitorLayout l = DesktopMonitors();
  return l.Monitors.empty() ? TRect{} : l.ScreenWorkArea(l.Monitors.front());
}

std::vector<TRect> TScreen::MonitorRects() const {
  TMonitorLayout l = DesktopMonitors();
  std::vector<TRect> out;
  for (const TMonitor& m : l.Monitors) out.push_back(l.ScreenBounds(m));
  return out;
}

std::vector<TRect> TScreen::MonitorWorkAreas() const {
  TMonitorLayout l = DesktopMonitors();
  std::vector<TRect> out;
  for (const TMonitor& m : l.Monitors) out.push_back(l.ScreenWorkArea(m));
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
  // The desktop shows a cursor at the primary screen's ratio, pixel for
  // pixel (the hot spot too): its drawing for that ratio, else the next
  // larger one scaled down smoothly, else the picture as it is.
  const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  if (ratio > 1.0) {
    const QString path = QString::fromStdString(pngPath);
    const int dot = path.lastIndexOf('.');
    for (qreal drawn : {1.5, 2.0, 3.0, 4.0}) {
      if (drawn < ratio) continue;
      QPixmap larger(path.left(dot) + QString("@%1x").arg(drawn) + path.mid(dot));
      if (larger.isNull()) continue;
      const QSize size = pm.size() * ratio;
      pm = drawn == ratio ? larger : larger.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      hotX = int(RoundHalfEven(hotX * ratio));
      hotY = int(RoundHalfEven(hotY * ratio));
      break;
    }
  }
  CursorTable()[number] = QCursor(pm, hotX, hotY);
  return true;
}

bool TScreen::HasCursor(TCursor number) const { return CursorTable().count(number) != 0; }

// ---------------------------------------------------------------- TApplication

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (!qApp) ownedToolkit_ = new QtApp(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  Application = this;
  if (!Screen) Screen = new TScreen;
  SetHintColor(HintColor);
  KeepWindowsOnMonitors();
}

TApplication::~TApplication() {
  // Forms go first, while the application and the screen still exist.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  Application = nullptr;
  if (KeepClipboardAfterExit) HandClipboardOver();
  // Closing the toolkit closes its display connection, which is when it
  // hands its clipboard to a clipboard manager.
  CursorTable().clear();
  delete ownedToolkit_;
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
