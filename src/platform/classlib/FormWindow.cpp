#include "platform/classlib/FormWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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
