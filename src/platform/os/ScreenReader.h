// ScreenReader: the real screen under the pointer.
//
// Coordinates are physical pixels, absolute: 0, 0 is the top-left of the
// primary screen, and screens left of or above it have negative coordinates.
// The X11 and toolkit readers read the screen at the moment of each call;
// nothing is cached. The screen-cast reader (ScreenCastReader.h) reads the
// latest frame the desktop has sent, and the pointer where the desktop last
// said it was: the screen as it stands, since the desktop sends a frame
// whenever something on it changes.
//
// The installed reader is process-wide. The default is the session plan's
// choice (SessionPlan.h, ChooseReader): the display directly on X11 (one
// pointer query and one 1 x 1 image request), the desktop's screen cast in
// a Wayland session, the toolkit's screen grab elsewhere. Tests install a
// fake.
//
// Reach says how much of what the user sees a reader can read: under
// Wayland the X11 reader sees X windows only, and a client of the
// compositor sees nothing; the screen cast sees everything while it
// streams. Reach can change while the program runs (the user's consent, a
// stream that ends): OnReachChanged says so, on the UI thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"
#include "platform/os/SessionPlan.h"

// One sampling tick's reading: the pointer position, and the colour of the
// pixel under the pointer taken by one fresh read after it.
struct TPointerSample {
  TPoint Position;
  ColorRef Colour = 0;
  bool OnScreen = true;  // false: the pointer is where the reader sees nothing; no reading
};

class TScreenReader {
 public:
  virtual ~TScreenReader() = default;
  virtual TPoint CursorPos() = 0;
  // The colour of one pixel; what comes back for a pixel outside every
  // screen is whatever the display says (0 when it says nothing).
  virtual ColorRef PixelAt(TPoint p) = 0;
  // CursorPos(), then PixelAt(CursorPos()) with a pointer read of its own.
  // A reader may send the requests together (X11: both pointer queries and
  // the pixel where the pointer last was in one flush; a second round trip
  // only when the pointer has moved).
  virtual TPointerSample ReadPositionAndColor();
  // Copies the screen rectangle src into dst (resized to src); parts outside
  // every screen come out black. False when the display refused.
  virtual bool CopyArea(const TRect& src, TBitmap& dst) = 0;
  virtual TScreenReach Reach() { return TScreenReach::Everything; }
  // Values are live (read at every tick) or not: a reader with a cost of
  // its own while it can read (the screen cast) stops while they are not.
  virtual void SetLive(bool) {}
  std::function<void()> OnReachChanged;
};

TScreenReader& ScreenReader();
// Installs a reader (not owned); nullptr goes back to the default.
void SetScreenReader(TScreenReader* reader);
// Pointer position through the installed reader.
TPoint GetCursorPos();

// A screen made of a bitmap, for tests and benchmarks. Origin is the
// absolute position of the bitmap's top-left pixel.
class TFakeScreenReader : public TScreenReader {
 public:
  TBitmap Screen;
  TPoint Origin;
  TPoint Cursor;
  int Reads = 0;   // PixelAt calls
  int Copies = 0;  // CopyArea calls
  TScreenReach FakeReach = TScreenReach::Everything;
  TPoint CursorPos() override { return Cursor; }
  ColorRef PixelAt(TPoint p) override;
  bool CopyArea(const TRect& src, TBitmap& dst) override;
  TScreenReach Reach() override { return FakeReach; }
};

// The screen colour sampler: a timer whose colour reads the pixel under the
// pointer at each read. OnTimer is raised every Interval ms while Enabled
// and not on standby.
class TTimer;

class TabfColorPicker : public TComponent {
 public:
  explicit TabfColorPicker(TComponent* owner);
  ~TabfColorPicker() override;
  bool Enabled() const;
  void SetEnabled(bool v);
  int Interval() const;
  void SetInterval(int ms);
  // Standby holds the ticks back while Enabled stays as it is: the owner
  // sets it while its tick would do nothing, so an idle program is not woken
  // fifty times a second. Leaving standby starts a full Interval afresh.
  bool Standby() const { return standby_; }
  void SetStandby(bool v);
  // The timer is running: Enabled, not on standby, loaded.
  bool Ticking() const;
  TNotifyEvent OnTimer;
  // Reads the screen pixel under the pointer now.
  ColorRef ReadScreenColor() const;
  // The pointer position, then one ReadScreenColor.
  TPointerSample ReadPositionAndColor() const;

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  std::unique_ptr<TTimer> timer_;
  bool enabled_ = false;
  bool standby_ = false;
};
