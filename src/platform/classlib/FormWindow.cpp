#include "platform/classlib/FormWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/classlib/Forms.h"
#include "platform/qt/QtBridge.h"

namespace {

// Lives as a child of the form's window: Qt destroys it with the window,
// which is how the watch hears of the destruction.
class WindowSpy : public QObject {
 public:
  explicit WindowSpy(TFormWindowWatch* watch) : watch_(watch) {}
  ~WindowSpy() override {
    if (watch_ && watch_->OnWindowDestroyed) watch_->OnWindowDestroyed();
  }
  void Detach() { watch_ = nullptr; }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    // QShowEvent comes before the window is mapped; QHideEvent after.
    if (watch_ && target == parent() && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
      if (watch_->OnShowingChanged) watch_->OnShowingChanged(e->type() == QEvent::Show);
    }
    return false;
  }

 private:
  TFormWindowWatch* watch_;
};

}  // namespace

struct TFormWindowWatch::Impl {
  QPointer<WindowSpy> spy;
  QObject postTarget;  // posted work dies with the watch
};

TFormWindowWatch::TFormWindowWatch(TForm* form) : impl_(std::make_unique<Impl>()) {
  QWidget* host = form ? form->HostWidget() : nullptr;
  if (!host) return;
  auto* spy = new WindowSpy(this);
  spy->setParent(host);
  host->installEventFilter(spy);
  impl_->spy = spy;
}

TFormWindowWatch::~TFormWindowWatch() {
  if (impl_->spy) {
    impl_->spy->Detach();
    delete impl_->spy.data();
  }
}

void TFormWindowWatch::Post(std::function<void()> fn, int delayMs) {
  QTimer::singleShot(std::max(0, delayMs), &impl_->postTarget, std::move(fn));
}

TRect FormNormalBounds(const TForm* form) {
  const QWidget* host = form->HostWidget();
  // Only a maximised or full-screen window has a place other than its normal
  // one; a minimised window keeps its normal geometry.
  if (host && (host->isMaximized() || host->isFullScreen()) && host->normalGeometry().isValid())
    return FromQRect(host->normalGeometry());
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

TRect ReachablePlacement(const TRect& place, const std::vector<TRect>& screens, const TRect& workArea) {
  if (screens.empty()) return place;
  TRect title = Bounds(place.Left, place.Top, std::max(1, place.Width()), std::clamp(place.Height(), 1, kTitleRows));
  for (const TRect& s : screens)
    if (!title.Intersect(s).IsEmpty()) return place;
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
  std::vector<const QWidget*> formWindows;
  std::vector<TForm*> moved;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      formWindows.push_back(f->HostWidget());
      // Hidden forms too: they show again where they were.
      TRect place = ReachablePlacement(FormNormalBounds(f), screens, workArea);
      if (place.Left != f->Left() || place.Top != f->Top()) {
        f->SetBounds(place.Left, place.Top, f->Width(), f->Height());
        moved.push_back(f);
      }
    }
  // The standard dialogs and message boxes; menus and tooltips close by themselves.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
        std::find(formWindows.begin(), formWindows.end(), w) != formWindows.end())
      continue;
    TRect frame = FromQRect(w->frameGeometry());
    TRect place = ReachablePlacement(frame, screens, workArea);
    if (place.Left != frame.Left || place.Top != frame.Top) w->move(place.Left, place.Top);
  }
  if (!moved.empty() && Screen && Screen->OnFormsBroughtOntoMonitors) Screen->OnFormsBroughtOntoMonitors(moved);
}

namespace {

// Hears every change of the desktop's monitors; a burst of them (a monitor
// removed, another made primary, the work areas redone) is checked once.
class MonitorWatch : public QObject {
 public:
  explicit MonitorWatch(QObject* parent) : QObject(parent) {
    check_.setSingleShot(true);
    check_.setInterval(0);
    QObject::connect(&check_, &QTimer::timeout, this, [] { BringWindowsOntoMonitors(); });
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
      Watch(s);
      check_.start();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, this, [this] { check_.start(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { check_.start(); });
    for (QScreen* s : QGuiApplication::screens()) Watch(s);
  }

 private:
  void Watch(QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, this, [this] { check_.start(); });
    QObject::connect(s, &QScreen::availableGeometryChanged, this, [this] { check_.start(); });
  }
  QTimer check_;
};

}  // namespace

void KeepWindowsOnMonitors() {
  static QPointer<QObject> watch;  // goes with the application
  if (!qGuiApp || watch) return;
  watch = new MonitorWatch(qGuiApp);
}
