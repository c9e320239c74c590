// FrameStore: the latest picture of each monitor of a screen-cast stream,
// and where the pointer is, handed from the stream's thread to the reader.
// No Qt, no PipeWire: plain memory in, pixels out.
//
// Monitors are placed in desktop coordinates (the portal's position and
// size of each stream; 0, 0 is the top-left of the primary monitor). A
// frame may have more pixels than its place (a scaled monitor): reads map
// desktop pixels onto frame pixels proportionally, and pointer positions
// the other way.
//
// Frames: rows of 4-byte pixels in one of the formats below (the byte
// order in memory, x a padding byte). Alpha is not applied: a screen is
// opaque, whatever the last byte says.
//
// Threads: one writer (the stream thread) calls the Put* functions; one
// reader (the UI thread) calls Take and the reads. Each monitor has three
// frame buffers: the writer fills its back buffer and swaps it into the
// one latest-frame slot (an atomic exchange); Take swaps the newest one
// out of that slot into the reader's front buffer. Neither side waits for
// the other, a read never sees a frame half written, and once every buffer
// has grown to the frame's size nothing allocates any more (the writer
// grows a buffer only when a larger frame comes; the reader never does).
//
// Damage: a frame may come with the rectangles that changed since the
// frame before it (the compositor's damage). The frame itself is whole; only
// what the back buffer lacks is copied: the frame's damage and what the
// frames published since that buffer was last filled changed (the writer
// keeps that list per buffer, at most kMostDamage rectangles, beyond which
// they merge into one). A frame without damage, or of another size or
// format than the one before, is copied whole.
//
// Held frames: a writer whose frames sit in memory that stays put (a
// stream's buffers) gives them without a copy (PutHeld). The store then
// holds at most two a monitor, the latest and the reader's, and gives each
// back (OnReturn, on the writer's thread, inside a later PutHeld) as soon
// as neither needs it. When that memory goes (the stream drops its
// buffers), Revoke waits until no read is inside it (reads are counted
// busy, microseconds), and from then on the monitor's held frames read as
// none until new ones come.
//
// The pointer is one atomic word: the monitor it was last seen on, that
// position (the cursor's hotspot, in desktop coordinates), or "away": on
// no streamed monitor (the stream's cursor id 0).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "raster/RasterView.h"
#include "raster/Types.h"

enum class TCastFormat : std::uint8_t { BGRx, BGRA, RGBx, RGBA, xRGB, ARGB, xBGR, ABGR };

// A frame as a buffer holds it: not owned, checked before it is read.
struct TCastFrame {
  const std::uint8_t* bytes = nullptr;
  std::size_t sizeBytes = 0;  // bytes readable from bytes on
  int width = 0;
  int height = 0;
  int strideBytes = 0;
  TCastFormat format = TCastFormat::BGRx;
};

enum class TPointerPlace : std::uint8_t {
  Unknown,  // no stream has said yet
  Away,     // on no streamed monitor
  On,       // Position holds it
};

struct TCastPointer {
  TPointerPlace Place = TPointerPlace::Unknown;
  TPoint Position;  // desktop coordinates, while On
  int Monitor = -1;
};

class TFrameStore {
 public:
  static constexpr int kMaxSide = 16384;  // larger frames are refused
  static constexpr int kMaxMonitors = 64;
  static constexpr int kMostDamage = 16;  // rectangles a buffer keeps apart

  // The desktop rectangle of each monitor, in the streams' order; at most
  // kMaxMonitors, each with a positive size.
  explicit TFrameStore(std::vector<TRect> places);
  ~TFrameStore();
  TFrameStore(const TFrameStore&) = delete;
  TFrameStore& operator=(const TFrameStore&) = delete;

  int Monitors() const { return int(places_.size()); }
  const TRect& Place(int monitor) const { return places_[std::size_t(monitor)]; }

  // ---- the writer (stream thread)
  // Makes a full frame the monitor's latest, copying what changed: damage
  // in frame pixels (clipped to the frame; empty: the whole frame). False
  // (and nothing changed) for a frame that does not hold what it claims.
  bool PutFrame(int monitor, const TCastFrame& frame, std::span<const TRect> damage = {});
  // The pointer's hotspot on a monitor, in that monitor's frame pixels, for
  // a frame of frameWidth x frameHeight (0: the monitor's own size).
  void PutPointer(int monitor, TPoint framePosition, int frameWidth = 0, int frameHeight = 0);
  // The monitor's stream says the pointer is not on it.
  void PutPointerAway(int monitor);
  // The monitor's stream has ended: no more frames will come.
  void PutEnd(int monitor);
  // Makes a full frame the monitor's latest without a copy: its memory
  // stays readable, untouched by its producer, until OnReturn gives the
  // token back (or Revoke). False (and nothing changed) as PutFrame.
  bool PutHeld(int monitor, const TCastFrame& frame, void* token);
  // The memory of the monitor's held frames goes: returns once no read is
  // inside it. Their tokens are not given back.
  void Revoke(int monitor);
  // A held frame's memory is no longer needed (the writer's thread).
  std::function<void(int monitor, void* token)> OnReturn;

  // ---- the reader (UI thread)
  // Takes each monitor's newest frame, when one came since the last Take.
  void Take();
  TCastPointer Pointer() const;
  // Every monitor has a frame taken and no stream has ended.
  bool Complete() const;
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // The colour of a desktop pixel in the frames taken; none where no frame
  // covers it.
  std::optional<ColorRef> PixelAt(TPoint p) const;
  // Copies a desktop rectangle into dst (blue, green, red bytes; dst is
  // src's size); what no frame covers comes out black. False when dst does
  // not fit or no frame was taken yet.
  bool CopyArea(const TRect& src, const TRaster24View& dst) const;
  // Frames published so far, and the bytes copied for them (for tests and figures).
  std::uint64_t Published() const { return published_.load(std::memory_order_relaxed); }
  std::uint64_t CopiedBytes() const { return copied_.load(std::memory_order_relaxed); }

 private:
  struct TStored {
    std::vector<std::uint8_t> bytes;     // copied frames: tight rows
    const std::uint8_t* data = nullptr;  // the pixels: bytes, or the writer's memory
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    TCastFormat format = TCastFormat::BGRx;
    bool held = false;
    std::uint64_t generation = 0;  // a held frame is readable while its slot has this
    void* token = nullptr;         // the writer's: the held memory to give back
  };
  // What a buffer lacks of the latest frame: the writer's.
  struct TStale {
    std::array<TRect, kMostDamage> rects;
    int count = 0;
    bool all = true;
    void Add(const TRect& r);
  };
  struct TSlot {
    std::array<TStored, 3> frames;
    std::array<TStale, 3> stale;
    std::atomic<std::uint8_t> latest{2};       // index | kFresh
    std::uint8_t back = 0;                     // the writer's
    std::uint8_t newest = 0;                   // the writer's: the buffer it published last
    bool any = false;                          // the writer's: it has published one
    std::uint8_t front = 1;                    // the reader's
    bool taken = false;                        // the reader's: front holds a frame
    std::atomic<std::uint64_t> generation{0};  // of held memory; Revoke counts it up
  };
  // After a frame went into the back buffer: publishes it, and gives back
  // what the buffer that comes back held.
  void Publish(int monitor, TSlot& s);
  const TStored* Front(int monitor) const;
  std::vector<TRect> places_;
  std::unique_ptr<TSlot[]> slots_;
  std::atomic<std::uint64_t> pointer_{0};
  std::atomic<bool> ended_{false};
  std::atomic<std::uint64_t> published_{0};
  std::atomic<std::uint64_t> copied_{0};
  mutable std::atomic<int> busy_{0};  // reads inside frames now
};
