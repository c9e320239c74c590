// Answers modal dialogs as a user would, from inside the event loop the
// dialog itself runs: every 5 ms a timer looks at the active modal widget
// and hands each new showing of a T to `answer`, once.
//
// A dialog counts once it is visible, so `answer` never acts on one that is
// still being set up. A dialog that closes and a later one (even one made at
// the same address, as boxes shown one after another may be) are two
// showings. The timer stops with the object.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

template <class T>
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(T*)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (last_ && !last_->isVisible()) last_ = nullptr;  // that showing is over
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w || w == last_ || !w->isVisible()) return;
      last_ = w;
      ++answered;
      answer_(w);
      if (last_ && !last_->isVisible()) last_ = nullptr;  // the answer closed it
    });
    timer_.start(5);
  }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  int answered = 0;  // showings handed to `answer`

 private:
  std::function<void(T*)> answer_;
  QTimer timer_;
  QPointer<QWidget> last_;
};
