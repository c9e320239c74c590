// Windowless controls in a real form on the offscreen platform.
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventLoop.h"
#include "FakeScreenReader.h"
#include "ModalAnswerer.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/HostObservers.h"
#include "platform/os/abfColorPicker.h"

namespace {

// A control that fills itself with its colour and logs its mouse events.
template <class Base>
class TProbe : public Base {
 public:
  using Base::Base;
  // Points to the form's log, shared by its controls so that the order of events between them is
  // kept. It must be set before the first mouse event, as the handlers use it unchecked.
  std::vector<std::string>* log = nullptr;
  void Paint(TCanvas& c) override {
    // Members of the base are reached through this-> because the base is a template parameter.
    c.Brush.Color = this->Color();
    c.FillRect(this->ClientRect());
  }
  void MouseEnter() override { log->push_back("enter " + this->Name()); }
  void MouseLeave() override { log->push_back("leave " + this->Name()); }
  void Click() override { log->push_back("click " + this->Name()); }
};
using TBox = TProbe<TWinControl>;
using TDot = TProbe<TGraphicControl>;

// A form of 40 by 30 pixels with a graphic control over all of it, a panel at (10,10) and a dot
// inside the panel. The dot's place (2,2) is relative to the panel, so on the form it covers 12 to
// 15 both ways. The tests rely on this: (1,1) meets "under", (11,11) and (25,15) the panel,
// (13,13) the dot.
class TTestForm : public TForm {
 public:
  std::vector<std::string> log;
  TBox* panel;
  TDot* dot;
  TDot* under;
  explicit TTestForm(TComponent* owner) : TForm(owner) {
    // No EndLoading follows in this constructor: the controls stay in the loading state until
    // AfterConstruction is called.
    BeginLoading();
    SetBounds(10, 10, 40, 30);
    SetColor(clWhite);
    under = new TDot(this);
    under->SetName("under");
    under->log = &log;
    under->SetParent(this);
    under->SetBounds(0, 0, 40, 30);
    under->SetColor(clSilver);
    panel = new TBox(this);
    panel->SetName("panel");
    panel->log = &log;
    panel->SetParent(this);
    panel->SetBounds(10, 10, 20, 10);
    panel->SetColor(clRed);
    dot = new TDot(this);
    dot->SetName("dot");
    dot->log = &log;
    // The parent is the panel, but the owner is still the form, which frees the dot.
    dot->SetParent(panel);
    dot->SetBounds(2, 2, 4, 4);
    dot->SetColor(clBlue);
    OnCreate = [this](TObject*) { log.push_back("create"); };
  }
};

// Sends a mouse event straight to the widget and returns after it was handled, so the log can be
// checked at once. A move carries no button, a press reports its button as held, and a release
// reports none held any more.
void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
  QPointF local(x, y);
  QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : b,
                type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons(), Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(Components, OwnerFindsByNameAndLoadingDefersLoaded) {
  struct TProbe : TComponent {
    using TComponent::TComponent;
    int loaded = 0;
    void Loaded() override { ++loaded; }
  };
  TComponent owner(nullptr);
  // A component created under a loading owner is loading too, so its Loaded call waits for the
  // owner's EndLoading.
  owner.BeginLoading();
  auto* a = new TProbe(&owner);
  a->SetName("a");
  EXPECT_TRUE(a->Loading());
  EXPECT_FALSE(a->CanApply());
  EXPECT_EQ(a->loaded, 0);
  owner.EndLoading();
  EXPECT_EQ(a->loaded, 1);
  EXPECT_TRUE(a->CanApply());
  EXPECT_EQ(owner.FindComponent("a"), a);
  EXPECT_EQ(owner.FindComponent("b"), nullptr);
  // Deleting a component takes it off its owner's list, so the owner will not free it again.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(UpdateLock, ReleasedOnEveryWayOutAndTheFirstErrorWins) {
  struct TCounted {
    int lock = 0, ends = 0;
    bool endThrows = false;
    void BeginUpdate() { ++lock; }
    void EndUpdate() {
      // The count goes down before the throw, so a failing release still leaves the lock at 0.
      --lock;
      ++ends;
      if (endThrows) throw Exception("end");
    }
  } target;
  { TUpdateLock held(target); }
  EXPECT_EQ(target.lock, 0);
  try {
    TUpdateLock held(target);
    EXPECT_EQ(target.lock, 1);
    // The lock is released while this exception passes through, which must reach the handler
    // unchanged.
    throw Exception("inside");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "inside");
  }
  EXPECT_EQ(target.lock, 0);
  // A failing release: on its own it is the error; after another one it gives way.
  target.endThrows = true;
  EXPECT_THROW({ TUpdateLock held(target); }, Exception);
  try {
    TUpdateLock held(target);
    // Both the body and the release fail here. A second exception leaving the destructor during
    // unwinding would end the program, so the lock has to swallow its own.
    throw std::runtime_error("inside");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "inside");
  }
  EXPECT_EQ(target.lock, 0);
  // Four locks were taken above after the first plain one is counted in, and each was released
  // once.
  EXPECT_EQ(target.ends, 4);
}

TEST(Forms, CreateFormEndsLoadingThenRunsOnCreate) {
  auto* f = new TTestForm(Application);
  EXPECT_TRUE(f->dot->Loading());
  // Ends the loading state first and calls OnCreate afterwards, so the handler finds its controls
  // ready.
  f->AfterConstruction();
  EXPECT_FALSE(f->dot->Loading());
  EXPECT_EQ(f->log, std::vector<std::string>{"create"});
  delete f;
}

// A form whose own destructor leaves a trace after its destroy handler's.
class TTracedForm : public TForm {
 public:
  TTracedForm(TComponent* owner, std::vector<std::string>* trace) : TForm(owner), trace_(trace) {
    // The handler reads a member of the derived class. That works only while the derived part
    // still exists; called from the base destructor it would come too late.
    OnDestroy = [this](TObject*) { trace_->push_back("OnDestroy sees " + part_); };
  }
  ~TTracedForm() override { trace_->push_back("derived destructor"); }

 private:
  std::vector<std::string>* trace_;
  std::string part_ = "the derived part";
};

TEST(Forms, DestroyHandlerRunsBeforeTheDerivedDestructorHoweverTheFormIsFreed) {
  const std::vector<std::string> want = {"OnDestroy sees the derived part", "derived destructor"};
  std::vector<std::string> trace;
  delete new TTracedForm(nullptr, &trace);
  EXPECT_EQ(trace, want) << "delete";
  trace.clear();
  // The form is freed through a pointer to its base, which works because the destructor is
  // virtual.
  TComponent* base = new TTracedForm(nullptr, &trace);
  delete base;
  EXPECT_EQ(trace, want) << "delete through the base class";
  trace.clear();
  { auto held = std::make_unique<TTracedForm>(nullptr, &trace); }
  EXPECT_EQ(trace, want) << "unique_ptr";
  trace.clear();
  {
    TComponent owner(nullptr);
    // The pointer is not kept: the owner frees the form when it goes out of scope.
    new TTracedForm(&owner, &trace);
  }
  EXPECT_EQ(trace, want) << "freed by its owner";
}

TEST(Forms, ControlsPaintBackToFrontIntoTheRaster) {
  TTestForm f(nullptr);
  f.AfterConstruction();
  TBitmap& r = f.Raster();
  ASSERT_EQ(r.Width(), 40);
  EXPECT_EQ(r.PixelColor(1, 1), clSilver);  // graphic control over the form
  EXPECT_EQ(r.PixelColor(11, 11), clRed);   // container above graphic siblings
  EXPECT_EQ(r.PixelColor(13, 13), clBlue);  // child inside its container
  // The dot's area must be repainted by the next Raster call, which then shows the red panel
  // there.
  f.dot->SetVisible(false);
  EXPECT_EQ(f.Raster().PixelColor(13, 13), clRed);  // hiding repaints what was under it
}

// A box that paints its colour (opaque when told so) and counts its paints;
// the form counts its own.
class TCountingDot : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  bool opaque = false;
  int paints = 0;
  void Paint(TCanvas& c) override {
    ++paints;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
  }
  // A control that says yes promises to paint its whole area, which lets the form skip what lies
  // underneath.
  bool Opaque() const override { return opaque; }
};

class TCountingForm : public TForm {
 public:
  using TForm::TForm;
  int paints = 0;
  void Paint(TCanvas& c) override {
    ++paints;
    TForm::Paint(c);
  }
};

TEST(Forms, AnOpaqueChildHidesWhatIsUnderItOnlyWhereItCoversTheWholeArea) {
  TCountingForm f(nullptr);
  f.SetBounds(0, 0, 40, 30);
  f.SetColor(clWhite);
  auto add = [&](TRect r, TColor c) {
    auto* d = new TCountingDot(&f);
    d->SetParent(&f);
    d->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    d->SetColor(c);
    return d;
  };
  // Later controls lie above earlier ones. The cover spans columns 10 to 29 and rows 10 to 19, and
  // the box over it starts at column 25.
  TCountingDot* under = add({0, 0, 30, 30}, clSilver);
  TCountingDot* cover = add({10, 10, 30, 20}, clGreen);
  TCountingDot* over = add({25, 12, 35, 16}, clBlue);
  f.AfterConstruction();
  f.Raster();

  // Skipping is allowed only where one visible, opaque control contains the whole area. The area
  // from column 8 sticks out of the cover by two columns, so the form and the silver box must be
  // painted again.
  struct Case {
    const char* what;
    TRect area;
    bool opaque, visible;
    bool underPainted;
  } cases[] = {
      {"inside the opaque box", {12, 11, 24, 19}, true, true, false},
      {"the opaque box exactly", {10, 10, 30, 20}, true, true, false},
      {"inside, the box above it too", {20, 11, 30, 19}, true, true, false},
      {"inside a box that is not opaque", {12, 11, 28, 19}, false, true, true},
      {"across the opaque box's edge", {8, 11, 28, 19}, true, true, true},
      {"inside an opaque box that is hidden", {12, 11, 28, 19}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cover->opaque = c.opaque;
    cover->SetVisible(c.visible);
    // Carries out the repaint that the two changes may have caused, so that the counters see the
    // next one alone.
    f.Raster();
    // Junk where the repaint goes: whatever is left of it was not painted.
    TBitmap& r = f.Raster();
    for (int y = c.area.Top; y < c.area.Bottom; ++y)
      for (int x = c.area.Left; x < c.area.Right; ++x) r.SetPixelColor(x, y, RGB(1, 2, 3));
    f.paints = under->paints = cover->paints = over->paints = 0;
    f.InvalidateFormRect(c.area);
    TBitmap& repainted = f.Raster();
    EXPECT_EQ(f.paints, c.underPainted ? 1 : 0);
    EXPECT_EQ(under->paints, c.underPainted ? 1 : 0);
    EXPECT_EQ(cover->paints, c.visible ? 1 : 0);
    // The areas all share rows with the upper box, so their right edge decides: 24 misses it, 28
    // reaches it.
    EXPECT_EQ(over->paints, c.area.Right > 25 ? 1 : 0) << "what lies above is painted";
    TBitmap whole;
    // A complete painting serves as the reference. It runs after the counters were checked,
    // because it raises them too. Comparing all pixels also finds junk left behind and damage
    // outside the area.
    f.PaintTo(whole);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(repainted.PixelColor(x, y), whole.PixelColor(x, y)) << "at " << x << ", " << y;
  }
}

TEST(Forms, MouseGoesToTheTopmostControlWithEnterLeaveAndClick) {
  TTestForm f(nullptr);
  f.AfterConstruction();
  f.Show();
  QWidget* w = f.HostWidget();
  Send(w, QEvent::MouseMove, 1, 1);
  Send(w, QEvent::MouseMove, 13, 13);
  Send(w, QEvent::MouseButtonPress, 13, 13);
  Send(w, QEvent::MouseButtonRelease, 13, 13);
  // The pointer leaves the dot but is still on the panel, so the panel is entered now.
  Send(w, QEvent::MouseMove, 25, 15);
  // Pressed on the panel, released outside it: no click.
  Send(w, QEvent::MouseButtonPress, 25, 15);
  Send(w, QEvent::MouseButtonRelease, 2, 2);
  // The last release, at (2,2), brings no click, but the panel is left and the control below it
  // entered.
  std::vector<std::string> want = {"create",    "enter under", "leave under", "enter dot",  "click dot",
                                   "leave dot", "enter panel", "leave panel", "enter under"};
  EXPECT_EQ(f.log, want);
  f.Hide();
}

TEST(Forms, AControlFreedByItsOwnMouseUpGetsNoClick) {
  TTestForm f(nullptr);
  f.AfterConstruction();
  f.Show();
  Send(f.HostWidget(), QEvent::MouseMove, 13, 13);  // the dot is under the pointer
  TDot* dot = f.dot;
  dot->OnMouseUp = [dot](TObject*, TMouseButton, TShiftState, int, int) { delete dot; };
  Send(f.HostWidget(), QEvent::MouseButtonPress, 13, 13);
  Send(f.HostWidget(), QEvent::MouseButtonRelease, 13, 13);
  EXPECT_EQ(std::find(f.log.begin(), f.log.end(), "click dot"), f.log.end());
  // The host forgot it: the pointer moving on reaches what lies below.
  Send(f.HostWidget(), QEvent::MouseMove, 14, 13);
  EXPECT_NE(std::find(f.log.begin(), f.log.end(), "enter panel"), f.log.end());
  f.Hide();
}

TEST(Forms, DisabledControlPassesTheMouseToWhatIsBelow) {
  TTestForm f(nullptr);
  f.AfterConstruction();
  f.Show();
  // The dot is still visible at (13,13), yet the panel behind it must get the click.
  f.dot->SetEnabled(false);
  Send(f.HostWidget(), QEvent::MouseButtonPress, 13, 13);
  Send(f.HostWidget(), QEvent::MouseButtonRelease, 13, 13);
  EXPECT_NE(std::find(f.log.begin(), f.log.end(), "click panel"), f.log.end());
  EXPECT_EQ(std::find(f.log.begin(), f.log.end(), "click dot"), f.log.end());
  f.Hide();
}

TEST(Forms, BoundsAreTheWindowsPlace) {
  TTestForm f(nullptr);
  f.AfterConstruction();
  f.SetBounds(205, 148, 222, 124);
  f.Show();
  QApplication::processEvents();
  // The widget's geometry leaves out any window frame, so it must equal the bounds exactly.
  EXPECT_EQ(f.HostWidget()->geometry(), QRect(205, 148, 222, 124));
  EXPECT_EQ(f.Raster().Height(), 124);
  f.Hide();
}

// Records what it is told; can stop listening while it is told.
class TRecordingObserver : public IHostObserver {
 public:
  explicit TRecordingObserver(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
    AddHostObserver(this);
  }
  ~TRecordingObserver() override { RemoveHostObserver(this); }
  bool leaveWhenFreed = false;
  void ControlFreed(TControl* c) override {
    log_.push_back(name_ + " freed " + c->Name());
    if (leaveWhenFreed) RemoveHostObserver(this);
  }
  void ControlChanged(TControl* c, TControlChange change) override {
    const char* what = change == TControlChange::Name ? "name" : change == TControlChange::Value ? "value" : "state";
    log_.push_back(name_ + " " + what + " " + c->Name());
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST(HostObservers, HearChangesAndFreeingAndMayLeaveWhileTold) {
  std::vector<std::string> log;
  TRecordingObserver first(log, "a"), second(log, "b");
  first.leaveWhenFreed = true;
  auto* dot = new TDot(nullptr);
  dot->SetName("dot");
  dot->SetCaption("Hex");
  dot->SetCaption("Hex");  // unchanged: nothing to tell
  dot->SetEnabled(false);
  dot->SetVisible(false);
  delete dot;
  auto* other = new TDot(nullptr);
  other->SetName("other");
  delete other;
  const std::vector<std::string> want = {"a name dot",  "b name dot",  "a state dot", "b state dot",  "a state dot",
                                         "b state dot", "a freed dot", "b freed dot", "b freed other"};
  EXPECT_EQ(log, want);
}

TEST(Forms, ExceptionInAnEventHandlerIsShownAndTheLoopRunsOn) {
  // The box is modal: close it as soon as it shows.
  bool shown = false;
  ModalAnswerer<QWidget> closer([&](QWidget* box) {
    shown = box->windowTitle() == "Mavisto 1.5";
    box->close();
  });
  TTimer t(nullptr);
  t.SetInterval(1);
  int calls = 0;
  t.SetOnTimer([&](TObject*) {
    // Only the first call throws. Reaching three calls shows that the timer and the loop went on
    // after the error.
    if (++calls == 1) throw Exception("Broken on purpose");
  });
  // Bounded, so that a stopped timer makes the test fail instead of hang.
  for (int i = 0; i < 200 && calls < 3; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  EXPECT_TRUE(shown);
  EXPECT_GE(calls, 3);
}

TEST(Forms, TheExceptionBoxEndsTheTextWithAStopUnlessItEndsAtOrBelowAStop) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"Broken", "Broken."}, {"Done.", "Done."},  {"Oops!", "Oops!"}, {"(x)", "(x)"},
      {"Why?", "Why?."},     {"Done:", "Done:."}, {"", ""},
  };
  for (const Case& c : cases) {
    QString shown = "none";
    ModalAnswerer<QMessageBox> closer([&](QMessageBox* box) {
      shown = box->text();
      box->close();
    });
    Application->ShowException(std::string(c.message));
    EXPECT_EQ(shown.toStdString(), c.shown) << c.message;
  }
}

TEST(ScreenReader, FakeReadsItsBitmapAtAbsoluteCoordinates) {
  TFakeScreenReader fake;
  fake.Screen.SetSize(4, 4);
  // Screen coordinates can be negative. The origin is subtracted to find the pixel: -2 - (-2) = 0,
  // so the cursor stands on pixel (0,0).
  fake.Origin = {-2, -2};
  fake.Screen.SetPixelColor(0, 0, 0x010203);
  fake.Cursor = {-2, -2};
  SetScreenReader(&fake);
  TabfColorPicker sampler(nullptr);
  EXPECT_EQ(sampler.ReadScreenColor(), 0x010203u);
  EXPECT_EQ(GetCursorPos(), (TPoint{-2, -2}));
  // The fake is a local object, so it must be taken out before it goes away.
  SetScreenReader(nullptr);
}

// A reader that says when something changed: the sampler ticks on that
// news, at once the first time and then at most one tick an interval (news
// in between gathers into one), and not at all while no news comes.
TEST(Sampler, OverAReaderThatWakesItTicksOnNewsAndOnlyThen) {
  struct TWakingReader : TFakeScreenReader {
    bool Wakes() override { return true; }
  } reader;
  reader.Screen.SetSize(1, 1);
  SetScreenReader(&reader);
  {
    TabfColorPicker sampler(nullptr);
    sampler.SetInterval(40);
    int ticks = 0;
    sampler.OnTimer = [&](TObject*) { ++ticks; };
    sampler.SetEnabled(true);
    EXPECT_TRUE(sampler.Waking());
    EXPECT_EQ(ticks, 1) << "what changed before is shown once";
    PumpFor(150);
    EXPECT_EQ(ticks, 1) << "no news, no tick";
    ASSERT_TRUE(reader.OnNews);
    reader.OnNews();
    EXPECT_EQ(ticks, 2) << "an interval after the last tick: at once";
    reader.OnNews();
    reader.OnNews();
    reader.OnNews();
    EXPECT_EQ(ticks, 2) << "the last tick was just now: the news waits";
    EXPECT_TRUE(PumpUntil([&] { return ticks == 3; }, 1000));
    PumpFor(150);
    EXPECT_EQ(ticks, 3) << "three pieces of news, one tick";
    sampler.SetStandby(true);
    reader.OnNews();
    PumpFor(100);
    EXPECT_EQ(ticks, 3) << "on standby";
    EXPECT_FALSE(sampler.Ticking());
  }
  EXPECT_FALSE(reader.OnNews) << "the sampler's handler outlived it";
  SetScreenReader(nullptr);
}

}  // namespace
