// ScreenReader: the real screen under the pointer.
//
// Coordinates are physical pixels, absolute: 0, 0 is the top-left of the
// primary screen, and screens left of or above it have negative coordinates.
// Every call reads the screen at that moment; nothing is cached.
//
// The installed reader is process-wide. The default reads the display
// directly (X11: one pointer query and one 1 x 1 image request), falling
// back to the toolkit's screen grab elsewhere. Tests install a fake.
//
// Reach says how much of what the user sees a reader can read: under
// Wayland the X11 reader sees X windows only, and a client of the
// compositor sees nothing. NOTE: a reader on the desktop's screen-cast
// stream (portal and PipeWire) would stand beside the X11 one behind this
// interface and answer Everything there.
#pragma once

#include <memory>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"
#include "platform/os/SessionPlan.h"

// One sampling tick's reading: the pointer position, and the colour of the
// pixel under the pointer taken by one fresh read after it.
struct TPointerSample {
  TPoint Position;
  ColorRef Colour = 0;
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
  // The magnifier's tick: ReadPositionAndColor(), then, unless the position
  // P lies inside keepOut, CopyArea of (P.X - half.cx, P.Y - half.cy) ..
  // (P.X + half.cx, P.Y + half.cy) into area; copied says whether area holds
  // that new picture. A reader may read the area with the position (X11:
  // around where the pointer is expected, in the same flush; a second round
  // trip only when the pointer went beyond it).
  virtual TPointerSample ReadPositionColorAndArea(TSize half, const TRect& keepOut, TBitmap& area, bool& copied);
  virtual TScreenReach Reach() { return TScreenReach::Everything; }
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
  // The same, and the area around the position (TScreenReader).
  TPointerSample ReadPositionColorAndArea(TSize half, const TRect& keepOut, TBitmap& area, bool& copied) const;

 protected:
  void Loaded() override;

 private:
  void UpdateTimer();
  std::unique_ptr<TTimer> timer_;
  bool enabled_ = false;
  bool standby_ = false;
};
