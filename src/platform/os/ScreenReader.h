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
// fake (tests/support/FakeScreenReader.h).
//
// Reach says how much of what the user sees a reader can read: under
// Wayland the X11 reader sees X windows only, and a client of the
// compositor sees nothing; the screen cast sees everything while it
// streams. Reach can change while the program runs (the user's consent, a
// stream that ends): OnReachChanged says so, on the UI thread.
#pragma once

#include <functional>
#include <memory>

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
  // The reader says when what it reads has changed (OnNews, on the UI
  // thread): nothing changed, nothing to read again. The screen cast does
  // while it streams; a reader of the screen as it stands cannot.
  virtual bool Wakes() { return false; }
  std::function<void()> OnReachChanged;
  std::function<void()> OnNews;
};

TScreenReader& ScreenReader();
// Installs a reader (not owned); nullptr goes back to the default.
void SetScreenReader(TScreenReader* reader);
// Pointer position through the installed reader.
TPoint GetCursorPos();
