// Shared pieces of the palette window's GUI tests: the three windows wired
// together as the program wires them, the same with three picks and a folder
// to save into, mouse input sent to the real window, and a poller that acts
// inside the nested loops of modal dialogs and menus.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModalAnswerer.h"
#include "TempFolder.h"
#include "platform/classlib/Dialogs.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "recent/recentform_u.h"

// Runs `act` once, from the event loop, as soon as `ready` holds (given up
// after ten seconds). Works inside the nested loop of a modal dialog.
class WhenReady {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> act) : ready_(std::move(ready)), act_(std::move(act)) {
    started_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (done || started_.elapsed() > 10000) {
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

// The palette window on screen with three picks (red, blue, orange), a fresh
// folder to save into, and the save-file dialog played by a hook.
class PaletteSaves : public RecentWindows {
 protected:
  static constexpr ColorRef kRed = RGB(255, 0, 0);
  static constexpr ColorRef kBlue = RGB(0, 0, 255);
  static constexpr ColorRef kOrange = RGB(255, 128, 0);
  static constexpr const char* kGenerator = "Mavisto 1.5";

  void SetUp() override {
    RecentWindows::SetUp();
    recent->SetBounds(400, 300, 222, 256);
    recent->Show();
    Fill({kRed, kBlue, kOrange});
  }
  // What the save-file dialog looked like when it was asked for a name.
  struct DialogSeen {
    std::string Title, Filter, DefaultExt;
    bool DescriptionShown;
    int MemoTag;
  };
  // The save-file dialog answers with these names in turn (nullopt is
  // Cancel, and so is every later call) and notes what it looked like.
  void AnswerSaveDialog(std::vector<std::optional<std::string>> names) {
    answers = std::move(names);
    seen.clear();
    SetSaveDialogHook([this](TSaveDialog& d) -> std::optional<std::string> {
      seen.push_back({d.Title, d.Filter, d.DefaultExt, desc->Visible(), desc->csdesc->Tag});
      if (seen.size() > answers.size()) return std::nullopt;
      return answers[seen.size() - 1];
    });
  }
  // Starts a save of `kind` and runs `inDialog` once the description dialog
  // is up with its memo focused; returns when the dialog is done.
  void Save(ExportKind kind, std::function<void()> inDialog) {
    WhenReady act([this] { return desc->Visible() && desc->Modal() && desc->csdesc->Focused(); }, inDialog);
    recent->BeginSave(kind);
    Pump();
    EXPECT_TRUE(act.done) << "the description dialog did not come up with the memo focused";
    EXPECT_FALSE(desc->Visible());
  }
  QWidget* Editor() const { return desc->csdesc->ChildWidget(); }

  TTempFolder temp{"recentsave"};
  const std::filesystem::path folder = temp.Path();
  std::vector<std::optional<std::string>> answers;
  std::vector<DialogSeen> seen;
};
