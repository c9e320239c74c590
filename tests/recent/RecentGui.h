// Shared pieces of the palette window's GUI tests: the three windows wired
// together as the program wires them, mouse input sent to the real window,
// and pollers that act inside the nested loops of modal dialogs and menus.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classlib/Dialogs.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "recent/recentform_u.h"

// Runs `act` once, from the event loop, as soon as `ready` holds (given up
// after five seconds). Works inside the nested loop of a modal dialog.
class WhenReady {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> act)
      : ready_(std::move(ready)), act_(std::move(act)) {
    started_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (done || started_.elapsed() > 5000) {
        timer_.stop();
        return;
      }
      if (!ready_()) return;
      done = true;
      timer_.stop();
      act_();
    });
    timer_.start(5);
  }
  bool done = false;

 private:
  std::function<bool()> ready_;
  std::function<void()> act_;
  QElapsedTimer started_;
  QTimer timer_;
};

// Runs `answer` on each new modal widget of type T that shows.
template <class T>
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(T*)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w || w == last_ || !w->isVisible()) return;
      last_ = w;
      ++answered;
      answer_(w);
    });
    timer_.start(5);
  }
  int answered = 0;

 private:
  std::function<void(T*)> answer_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

inline void Pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) QApplication::processEvents();
}

// Mouse input at a point of the form, as the desktop delivers it.
inline void SendMouse(TForm* form, QEvent::Type type, TPoint p) {
  QWidget* w = form->HostWidget();
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QPointF local(p.X, p.Y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline TPoint CentreOf(const TControl* c) { return c->ClientToForm({c->Width() / 2, c->Height() / 2}); }

inline void MoveTo(TForm* form, TPoint p) { SendMouse(form, QEvent::MouseMove, p); }

// Moves onto the control and clicks its centre.
inline void ClickOn(TForm* form, const TControl* c) {
  TPoint p = CentreOf(c);
  SendMouse(form, QEvent::MouseMove, p);
  SendMouse(form, QEvent::MouseButtonPress, p);
  SendMouse(form, QEvent::MouseButtonRelease, p);
}

template <class T>
T* MakeForm() {
  T* form = new T(Application);
  form->AfterConstruction();
  return form;
}

// The palette window with both dialogs, linked as at start-up, under a
// plain main window standing in for the picker.
class RecentWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    picker = MakeForm<TForm>();
    picker->SetBounds(205, 148, 222, 124);
    Application->SetMainForm(picker);
    recent = MakeForm<Trecentform>();
    info = MakeForm<Tinfoform>();
    desc = MakeForm<Texpdescform>();
    recent->DescForm = desc;
    desc->RecentForm = recent;
  }
  void TearDown() override {
    SetSaveDialogHook(nullptr);
    SetMessageDlgHook(nullptr);
    delete desc;
    delete info;
    delete recent;
    delete picker;
    Pump();
  }
  void Fill(std::initializer_list<ColorRef> colours) {
    for (ColorRef c : colours) recent->AddRecentPick(c);
  }
  TZoPanel* Clip(int i) const { return recent->ClipPanels[std::size_t(i)]; }

  TForm* picker = nullptr;
  Trecentform* recent = nullptr;
  Tinfoform* info = nullptr;
  Texpdescform* desc = nullptr;
};
