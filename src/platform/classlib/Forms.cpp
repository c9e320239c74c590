// TForm: a top-level window of the desktop (Forms.h).
#include "platform/classlib/Forms.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/classlib/Backend.h"

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
  // The window gets its owner when it first shows (PrepareWindow).
  host_ = Backend().CreateFormHost(*this);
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
    for (TForm* f : Screen->forms_)
      if (f->popupParent_ == this) f->popupParent_ = nullptr;
  }
  if (Application) {
    auto& hidden = Application->hiddenByMinimize_;
    hidden.erase(std::remove(hidden.begin(), hidden.end(), this), hidden.end());
    if (Application->activeBeforeMinimize_ == this) Application->activeBeforeMinimize_ = nullptr;
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  }
  presenter_.reset();
  // Its window goes while Host() still names it: the window's observers
  // hear of it and may still ask it things (FormWindow.h).
  delete host_.get();
  (void)host_.release();
}

void TForm::AfterConstruction() {
  EndLoading();
  if (OnCreate) OnCreate(this);
}

QWidget* TForm::HostWidget() const { return host_ ? host_->Widget() : nullptr; }

void TForm::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  if (host_) host_->SetBounds(BoundsRect());
  if (resized) InvalidateFormRect(ClientRect());
}

void TForm::SetVisible(bool v) {
  if (v == Visible() && host_ && host_->Mapped() == v) return;
  TWinControl::SetVisible(v);
  if (!host_) return;
  if (v) {
    InvalidateFormRect(ClientRect());
    DoShow();
    PrepareWindow();
    host_->SetBounds(BoundsRect());
    MapWindow();
    if (!presenter_) presenter_ = host_->CreatePresenter();
    ApplyWindowShape();
  } else {
    host_->Unmap();
    // Every showing starts with no windowless control focused; a windowed
    // one keeps the desktop's focus in the hidden window.
    if (focused_ && !focused_->WindowedFocus()) FocusControl(nullptr, false);
    DoHide();
    EndModalWhenDone();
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
  if (host_) host_->SetTitle(WindowTitle());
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
  if (host_ && host_->Mapped()) PrepareWindow();
}

void TForm::SetWindowKind(TWindowKind kind) {
  windowKind_ = kind;
  if (host_ && host_->Mapped()) PrepareWindow();
}

bool TForm::HasTaskbarEntry() const { return PopupParent() == nullptr; }

void TForm::PrepareWindow() {
  if (!host_) return;
  TForm* owner = PopupParent();
  TWindowSetup setup;
  // A window that belongs to another is a utility window or a dialog.
  setup.Kind = windowKind_ == wkNormal && owner ? wkUtility : windowKind_;
  setup.Owner = owner ? owner->host_.get() : nullptr;
  setup.Title = WindowTitle();
  host_->Prepare(setup);
}

void TForm::MapWindow() { host_->Map(HasTaskbarEntry()); }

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
  if (modalLevel_ > 0 && modalResult_ == mrNone) modalResult_ = mrCancel;
  Hide();
}

int TForm::ShowModal() {
  TForm* opener = Screen ? Screen->DialogOwner() : nullptr;
  if (opener == this) opener = nullptr;
  // A window manager keeps an always-on-top window above every normal one,
  // the dialogs it opened among them: such a dialog is on top while it shows.
  TForm* owner = PopupParent();
  bool borrowTop = !Topmost() && ((owner && owner->Topmost()) || (opener && opener->Topmost()));
  modalResult_ = mrNone;
  ++modalLevel_;
  host_->SetModal(true);
  if (borrowTop) ApplyTopmost(true);
  Show();
  SetFocus();
  // Hiding the form and setting a result end the loop (EndModalWhenDone);
  // terminating the application quits every loop of the event system.
  QEventLoop loop;
  QEventLoop* outer = std::exchange(modalLoop_, &loop);
  if (!ModalDone()) loop.exec();
  modalLoop_ = outer;
  --modalLevel_;
  Hide();
  host_->SetModal(false);
  if (borrowTop) ApplyTopmost(formStyle_ == fsStayOnTop);
  // The window that opened the dialog takes the keyboard again, not
  // whatever the window manager would pick.
  if (opener && opener->Visible() && !(Application && Application->Terminated())) opener->SetFocus();
  return modalResult_ == mrNone ? int(mrCancel) : modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone) EndModalWhenDone();
}

bool TForm::ModalDone() const {
  return modalResult_ != mrNone || !Visible() || (Application && Application->Terminated());
}

void TForm::EndModalWhenDone() {
  if (!modalLoop_) return;
  // Queued on the loop itself: dropped if the loop is over by then.
  QTimer::singleShot(0, modalLoop_, [this] {
    if (modalLoop_ && ModalDone()) modalLoop_->quit();
  });
}

bool TForm::Active() const { return host_ && host_->Mapped() && host_->Active(); }

void TForm::SetFocus() {
  if (host_ && host_->Mapped()) host_->Activate();
}

void TForm::BringToFront() {
  if (host_) host_->BringToFront();
}

TWindowState TForm::WindowState() const {
  if (!host_) return wsNormal;
  return host_->Minimized() ? wsMinimized : wsNormal;
}

void TForm::SetWindowState(TWindowState s) {
  if (!host_) return;
  switch (s) {
    case wsMinimized: host_->ShowMinimized(); break;
    case wsMaximized:  // a form keeps the size it was made for: normal
    case wsNormal:
      if (host_->Mapped()) host_->ShowNormal();
      break;
  }
}

void TForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  ApplyTopmost(s == fsStayOnTop);
}

void TForm::ApplyTopmost(bool topmost) {
  if (host_) host_->SetStaysOnTop(topmost);
}

bool TForm::Topmost() const { return host_ && host_->StaysOnTop(); }

void TForm::SetWindowShape(const std::vector<TRect>& rects) {
  if (rects.empty()) {
    SetWindowShape(TShapeAtScale{});
    return;
  }
  SetWindowShape([rects](int scale) {
    std::vector<TRect> out;
    out.reserve(rects.size());
    for (const TRect& r : rects) out.push_back(r.Scaled(scale));
    return out;
  });
}

void TForm::SetWindowShape(TShapeAtScale shapeAt) {
  shapeAt_ = std::move(shapeAt);
  if (!host_) return;
  // The window system's shape is in client pixels: the shape at scale 1. A
  // window at another ratio gets its device pixels' shape over it.
  host_->SetShape(shapeAt_ ? shapeAt_(1) : std::vector<TRect>{});
  ApplyWindowShape();
}

void TForm::ApplyWindowShape() {
  if (!host_ || !shapeAt_) return;
  const double ratio = DeviceRatio();
  const int scale = PaintScaleFor(ratio);
  if (scale == 1 && ratio == 1.0) {
    host_->SetDeviceShape({});  // the client pixels' shape is exact
    return;
  }
  std::vector<TRect> shape = shapeAt_(scale);
  if (!shape.empty() && ratio != double(scale)) {
    // The whole shape, not only the part the window's size shows now: a
    // window that grows (the picker's magnifier) keeps it.
    TRect extent;
    for (const TRect& r : shape) extent = extent.Union(r);
    const int w = (extent.Right + scale - 1) / scale, h = (extent.Bottom + scale - 1) / scale;
    shape = DeviceShape(shape, w, h, scale, host_->DeviceSizeOf({w, h}));
  }
  host_->SetDeviceShape(shape);
}

void TForm::StartSystemMove() {
  if (host_) host_->StartSystemMove();
}

void TForm::HostMoved(const TRect& bounds) {
  TControl::SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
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

bool TForm::Minimised() const { return host_ && host_->Minimized(); }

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
  if (down && PressFocused(key)) return;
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
  if (!presenter_ || !host_ || !host_->Mapped()) return false;
  // The raster is made for the ratio the window has now (PaintPending).
  if (raster_.Ratio() != host_->DevicePixelRatio()) return false;
  return !host_->ChildWindowsShown();
}

bool TForm::PresentLater() const {
  // Unmapped, the window shows nothing: its whole face is painted again when
  // it is exposed (IPresenter.h), so nothing is painted or sent before.
  return presenter_ && host_ && host_->Minimized();
}

void TForm::RequestPresent(const TRect& area) {
  if (!host_ || PresentLater()) return;
  if (!DirectPresentable() || !Screen) {
    host_->Repaint(area);
    return;
  }
  presentPending_ = true;
  // Once for everything invalidated while the event loop has work: when it
  // is about to wait again (no posted event, no wake-up of its own).
  static const bool hooked = [] {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), [] {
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
      presenter_->Put(raster_.Device(), areas);  // client pixels are device pixels
      return;
    }
    std::vector<TRect> device;
    device.reserve(areas.size());
    for (const TRect& area : areas) device.push_back(raster_.ToDevice(area));
    presenter_->Put(raster_.Device(), device);
    return;
  }
  for (const TRect& area : areas) host_->Repaint(area);
}

double TForm::DeviceRatio() const { return host_ ? host_->DevicePixelRatio() : 1.0; }

bool TForm::PrepareRaster() {
  const double ratio = DeviceRatio();
  if (raster_.Matches(Width(), Height(), ratio)) return false;
  const int before = raster_.PaintScale();
  const TSize device = host_ ? host_->DeviceSizeOf({Width(), Height()}) : TSize{Width(), Height()};
  if (!raster_.Prepare(Width(), Height(), ratio, device)) return false;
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
