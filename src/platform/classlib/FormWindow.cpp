#include "platform/classlib/FormWindow.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "platform/classlib/Backend.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/QtBridge.h"

// Registered with the form's window while both live.
struct TFormWindowWatch::Impl : IWindowObserver {
  explicit Impl(TFormWindowWatch* w) : watch(w) {}
  ~Impl() override {
    if (host) host->RemoveWindowObserver(this);
  }
  void WindowShowing(bool shown) override {
    if (watch->OnShowingChanged) watch->OnShowingChanged(shown);
  }
  void WindowPlaceChanged() override {
    if (watch->OnPlaceChanged) watch->OnPlaceChanged();
  }
  void WindowDestroyed() override {
    host = nullptr;
    if (watch->OnWindowDestroyed) watch->OnWindowDestroyed();
  }
  TFormWindowWatch* watch;
  IFormHost* host = nullptr;
  QObject postTarget;  // posted work dies with the watch
};

TFormWindowWatch::TFormWindowWatch(TForm* form) : impl_(std::make_unique<Impl>(this)) {
  IFormHost* host = form ? form->Host() : nullptr;
  if (!host) return;
  impl_->host = host;
  host->AddWindowObserver(impl_.get());
}

TFormWindowWatch::~TFormWindowWatch() = default;

void TFormWindowWatch::Post(std::function<void()> fn, int delayMs) {
  QTimer::singleShot(std::max(0, delayMs), &impl_->postTarget, std::move(fn));
}

TRect FormNormalBounds(const TForm* form) {
  // Only a maximised or full-screen window has a place other than its normal
  // one; a minimised window keeps its normal geometry.
  if (const IFormHost* host = form->Host())
    if (std::optional<TRect> normal = host->MaximizedNormalBounds()) return *normal;
  return form->BoundsRect();
}

std::vector<TRect> DesktopScreenRects() {
  std::vector<TRect> out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(FromQRect(s->geometry()));
  return out;
}

TRect DesktopPrimaryWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? FromQRect(s->availableGeometry()) : TRect{};
}

namespace {

// Every pixel of the rectangle lies on one of the screens (which may touch,
// leave gaps between them or overlap).
bool WhollyOn(const TRect& r, const std::vector<TRect>& screens) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    int x = r.Left;  // covered up to here on this row
    for (bool grew = true; grew && x < r.Right;) {
      grew = false;
      for (const TRect& s : screens)
        if (s.Top <= y && y < s.Bottom && s.Left <= x && x < s.Right) {
          x = s.Right;
          grew = true;
        }
    }
    if (x < r.Right) return false;
  }
  return true;
}

}  // namespace

TRect ReachablePlacement(const TRect& place, const std::vector<TRect>& screens, const TRect& workArea,
                         TTitleOnScreens need) {
  if (screens.empty()) return place;
  TRect title = Bounds(place.Left, place.Top, std::max(1, place.Width()), std::clamp(place.Height(), 1, kTitleRows));
  if (need == tsWhole) {
    if (WhollyOn(title, screens)) return place;
  } else {
    for (const TRect& s : screens)
      if (!title.Intersect(s).IsEmpty()) return place;
  }
  // Nearest place inside the work area; a window larger than it keeps its
  // top-left corner in view.
  int w = place.Width(), h = place.Height();
  int left = std::max(workArea.Left, std::min(place.Left, workArea.Right - w));
  int top = std::max(workArea.Top, std::min(place.Top, workArea.Bottom - h));
  return Bounds(left, top, w, h);
}

void BringWindowsOntoMonitors() {
  const std::vector<TRect> screens = DesktopScreenRects();
  const TRect workArea = DesktopPrimaryWorkArea();
  if (screens.empty() || workArea.IsEmpty()) return;
  std::vector<TForm*> moved;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      // Hidden forms too: they show again where they were.
      TRect place = ReachablePlacement(FormNormalBounds(f), screens, workArea, tsWhole);
      if (place.Left != f->Left() || place.Top != f->Top()) {
        f->SetBounds(place.Left, place.Top, f->Width(), f->Height());
        moved.push_back(f);
      }
    }
  // The standard dialogs and message boxes; menus and tooltips close by themselves.
  Backend().PlaceOtherWindows(
      [&](const TRect& frame) { return ReachablePlacement(frame, screens, workArea, tsWhole); });
  if (!moved.empty() && Screen && Screen->OnFormsBroughtOntoMonitors) Screen->OnFormsBroughtOntoMonitors(moved);
}

void KeepWindowsOnMonitors() { Backend().WatchMonitors(BringWindowsOntoMonitors); }
