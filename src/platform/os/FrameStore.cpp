#include "platform/os/FrameStore.h"

#include <cassert>
#include <cstring>
#include <thread>

#include "raster/Pixel24.h"

namespace {

constexpr std::uint8_t kFresh = 0x80;
constexpr std::uint8_t kIndex = 0x03;

// Where red, green and blue sit in a pixel's four bytes.
struct TChannels {
  std::uint8_t r, g, b;
};
constexpr TChannels ChannelsOf(TCastFormat f) {
  switch (f) {
    case TCastFormat::BGRx:
    case TCastFormat::BGRA: return {2, 1, 0};
    case TCastFormat::RGBx:
    case TCastFormat::RGBA: return {0, 1, 2};
    case TCastFormat::xRGB:
    case TCastFormat::ARGB: return {1, 2, 3};
    case TCastFormat::xBGR:
    case TCastFormat::ABGR: return {3, 2, 1};
  }
  return {2, 1, 0};
}

// The pointer word: place (2 bits), monitor (8 bits), x and y (24 bits
// each, biased so that negative desktop coordinates fit).
constexpr int kCoordBias = 1 << 23;
constexpr std::uint64_t PackPointer(TPointerPlace place, int monitor, TPoint p) {
  return std::uint64_t(place) | (std::uint64_t(monitor & 0xFF) << 2) |
         (std::uint64_t(std::uint32_t(p.X + kCoordBias) & 0xFFFFFF) << 10) |
         (std::uint64_t(std::uint32_t(p.Y + kCoordBias) & 0xFFFFFF) << 34);
}
constexpr TCastPointer UnpackPointer(std::uint64_t w) {
  TCastPointer c;
  c.Place = TPointerPlace(w & 3);
  if (c.Place == TPointerPlace::Unknown) return c;
  c.Monitor = int((w >> 2) & 0xFF);
  c.Position = {int((w >> 10) & 0xFFFFFF) - kCoordBias, int((w >> 34) & 0xFFFFFF) - kCoordBias};
  return c;
}

// A desktop offset inside a place of placeSide pixels onto a frame of
// frameSide pixels (and back): the same pixel at every scale.
constexpr int Scale(int offset, int from, int to) {
  return from == to ? offset : int(std::int64_t(offset) * to / from);
}

// The frame holds what it claims: its rows inside its bytes.
bool Holds(const TCastFrame& f) {
  if (!f.bytes || f.width <= 0 || f.height <= 0 || f.width > TFrameStore::kMaxSide || f.height > TFrameStore::kMaxSide)
    return false;
  const std::size_t row = std::size_t(f.width) * 4;
  if (f.strideBytes < 0 || std::size_t(f.strideBytes) < row) return false;
  return f.sizeBytes >= std::size_t(f.strideBytes) * std::size_t(f.height - 1) + row;
}

// A read inside the frames, counted busy while it lasts (Revoke waits for it).
class TReading {
 public:
  explicit TReading(std::atomic<int>& busy) : busy_(busy) { busy_.fetch_add(1, std::memory_order_seq_cst); }
  ~TReading() { busy_.fetch_sub(1, std::memory_order_release); }
  TReading(const TReading&) = delete;
  TReading& operator=(const TReading&) = delete;

 private:
  std::atomic<int>& busy_;
};

}  // namespace

TFrameStore::TFrameStore(std::vector<TRect> places)
    : places_(std::move(places)), slots_(std::make_unique<TSlot[]>(places_.size())) {
  assert(int(places_.size()) <= kMaxMonitors && "TFrameStore: too many monitors");
  for ([[maybe_unused]] const TRect& r : places_) assert(!r.IsEmpty() && "TFrameStore: a monitor without a size");
}

TFrameStore::~TFrameStore() = default;

void TFrameStore::TStale::Add(const TRect& r) {
  if (all || r.IsEmpty()) return;
  // The same rectangles come again and again (a label that changes): one
  // inside another is copied once.
  auto within = [](const TRect& a, const TRect& b) { return a.Intersect(b) == a; };
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (within(r, rects[std::size_t(i)])) return;
    if (!within(rects[std::size_t(i)], r)) rects[std::size_t(kept++)] = rects[std::size_t(i)];
  }
  count = kept;
  if (count < kMostDamage) {
    rects[std::size_t(count++)] = r;
    return;
  }
  // Full: everything merges into one rectangle.
  TRect u = r;
  for (int i = 0; i < count; ++i) u = u.Union(rects[std::size_t(i)]);
  rects[0] = u;
  count = 1;
}

bool TFrameStore::PutFrame(int monitor, const TCastFrame& f, std::span<const TRect> damage) {
  if (monitor < 0 || monitor >= Monitors()) return false;
  if (!Holds(f)) return false;
  const std::size_t row = std::size_t(f.width) * 4;
  TSlot& s = slots_[std::size_t(monitor)];
  TStored& back = s.frames[s.back];
  TStale& lacks = s.stale[s.back];
  const TRect frame = Bounds(0, 0, f.width, f.height);
  // Another size or format than the frame before is a picture anew: every
  // buffer lacks all of it.
  const TStored& before = s.frames[s.newest];
  const bool renewed = !s.any || before.width != f.width || before.height != f.height || before.format != f.format;
  bool whole = damage.empty() || renewed;
  if (!whole) {
    whole = true;  // unless some of the damage lies on the frame
    for (const TRect& d : damage)
      if (!d.Intersect(frame).IsEmpty()) whole = false;
  }
  // Grows only when a larger frame comes: after the first few frames the
  // three buffers hold every size and the copy allocates nothing.
  if (back.bytes.size() < row * std::size_t(f.height)) {
    back.bytes.resize(row * std::size_t(f.height));
    lacks.all = true;
  }
  if (!whole)
    for (const TRect& d : damage) lacks.Add(d.Intersect(frame));
  auto copy = [&](const TRect& r) {
    const std::size_t bytes = std::size_t(r.Width()) * 4;
    for (int y = r.Top; y < r.Bottom; ++y)
      std::memcpy(back.bytes.data() + row * std::size_t(y) + std::size_t(r.Left) * 4,
                  f.bytes + std::size_t(f.strideBytes) * std::size_t(y) + std::size_t(r.Left) * 4, bytes);
    copied_.fetch_add(bytes * std::size_t(r.Height()), std::memory_order_relaxed);
  };
  if (whole || lacks.all || back.held || back.width != f.width || back.height != f.height || back.format != f.format)
    copy(frame);
  else
    for (int i = 0; i < lacks.count; ++i) copy(lacks.rects[std::size_t(i)]);
  lacks.all = false;
  lacks.count = 0;
  back.data = back.bytes.data();
  back.stride = row;
  back.held = false;
  back.width = f.width;
  back.height = f.height;
  back.format = f.format;
  // The other two buffers now lack what this frame changed.
  for (std::uint8_t i = 0; i < 3; ++i) {
    if (i == s.back) continue;
    TStale& other = s.stale[i];
    if (whole) {
      other.all = true;
      other.count = 0;
    } else {
      for (const TRect& d : damage) other.Add(d.Intersect(frame));
    }
  }
  Publish(monitor, s);
  return true;
}

void TFrameStore::Publish(int monitor, TSlot& s) {
  s.newest = s.back;
  s.any = true;
  s.back = s.latest.exchange(std::uint8_t(s.back | kFresh), std::memory_order_acq_rel) & kIndex;
  published_.fetch_add(1, std::memory_order_relaxed);
  // What comes back is an older latest the reader never took, or the
  // reader's front it let go at its last Take: read by nobody now.
  TStored& back = s.frames[s.back];
  if (void* token = back.token) {
    back.token = nullptr;
    if (OnReturn) OnReturn(monitor, token);
  }
}

bool TFrameStore::PutHeld(int monitor, const TCastFrame& f, void* token) {
  if (monitor < 0 || monitor >= Monitors() || !Holds(f)) return false;
  TSlot& s = slots_[std::size_t(monitor)];
  TStored& back = s.frames[s.back];
  back.data = f.bytes;
  back.stride = std::size_t(f.strideBytes);
  back.width = f.width;
  back.height = f.height;
  back.format = f.format;
  back.held = true;
  back.generation = s.generation.load(std::memory_order_relaxed);
  back.token = token;
  // A copy that comes later has nothing of this in its buffers.
  for (TStale& st : s.stale) st.all = true;
  Publish(monitor, s);
  return true;
}

void TFrameStore::Revoke(int monitor) {
  if (monitor < 0 || monitor >= Monitors()) return;
  TSlot& s = slots_[std::size_t(monitor)];
  // Counted up first, then the reads waited out: a read that counted itself
  // busy after this sees the new generation (both in one total order).
  s.generation.fetch_add(1, std::memory_order_seq_cst);
  while (busy_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  for (TStored& f : s.frames) f.token = nullptr;
}

void TFrameStore::PutPointer(int monitor, TPoint at, int frameWidth, int frameHeight) {
  if (monitor < 0 || monitor >= Monitors()) return;
  const TRect& r = places_[std::size_t(monitor)];
  int fw = frameWidth > 0 ? frameWidth : r.Width();
  int fh = frameHeight > 0 ? frameHeight : r.Height();
  // A hotspot outside the frame is a pointer at its edge, not elsewhere.
  TPoint p{r.Left + Scale(std::clamp(at.X, 0, fw - 1), fw, r.Width()),
           r.Top + Scale(std::clamp(at.Y, 0, fh - 1), fh, r.Height())};
  pointer_.store(PackPointer(TPointerPlace::On, monitor, p), std::memory_order_release);
}

void TFrameStore::PutPointerAway(int monitor) {
  if (monitor < 0 || monitor >= Monitors()) return;
  // Only the monitor that had the pointer can lose it: another may have
  // reported it meanwhile.
  std::uint64_t was = pointer_.load(std::memory_order_acquire);
  for (;;) {
    TCastPointer p = UnpackPointer(was);
    if (p.Place == TPointerPlace::Away || (p.Place == TPointerPlace::On && p.Monitor != monitor)) return;
    if (pointer_.compare_exchange_weak(was, PackPointer(TPointerPlace::Away, monitor, {}), std::memory_order_acq_rel))
      return;
  }
}

void TFrameStore::PutEnd(int monitor) {
  if (monitor < 0 || monitor >= Monitors()) return;
  ended_.store(true, std::memory_order_release);
}

void TFrameStore::Take() {
  for (int m = 0; m < Monitors(); ++m) {
    TSlot& s = slots_[std::size_t(m)];
    if (!(s.latest.load(std::memory_order_acquire) & kFresh)) continue;
    s.front = s.latest.exchange(s.front, std::memory_order_acq_rel) & kIndex;
    s.taken = true;
  }
}

TCastPointer TFrameStore::Pointer() const { return UnpackPointer(pointer_.load(std::memory_order_acquire)); }

bool TFrameStore::Complete() const {
  if (Ended() || places_.empty()) return false;
  for (int m = 0; m < Monitors(); ++m)
    if (!slots_[std::size_t(m)].taken) return false;
  return true;
}

const TFrameStore::TStored* TFrameStore::Front(int monitor) const {
  const TSlot& s = slots_[std::size_t(monitor)];
  if (!s.taken) return nullptr;
  const TStored& f = s.frames[s.front];
  // Held memory that went (only checked inside a TReading).
  if (f.held && f.generation != s.generation.load(std::memory_order_seq_cst)) return nullptr;
  return &f;
}

std::optional<ColorRef> TFrameStore::PixelAt(TPoint p) const {
  TReading reading(busy_);
  for (int m = 0; m < Monitors(); ++m) {
    const TRect& r = places_[std::size_t(m)];
    if (!r.Contains(p)) continue;
    const TStored* f = Front(m);
    if (!f) return std::nullopt;
    int fx = Scale(p.X - r.Left, r.Width(), f->width), fy = Scale(p.Y - r.Top, r.Height(), f->height);
    const std::uint8_t* px = f->data + std::size_t(fy) * f->stride + std::size_t(fx) * 4;
    TChannels c = ChannelsOf(f->format);
    return RGB(px[c.r], px[c.g], px[c.b]);
  }
  return std::nullopt;
}

bool TFrameStore::CopyArea(const TRect& src, const TRaster24View& dst) const {
  if (!dst.bits || dst.width != src.Width() || dst.height != src.Height() || dst.strideBytes < 3 * dst.width)
    return false;
  bool any = false;
  TReading reading(busy_);
  for (int y = 0; y < dst.height; ++y) std::memset(dst.Row(y), 0, std::size_t(dst.width) * 3);
  for (int m = 0; m < Monitors(); ++m) {
    const TStored* f = Front(m);
    if (!f) continue;
    any = true;
    const TRect& r = places_[std::size_t(m)];
    TRect part = src.Intersect(r);
    if (part.IsEmpty()) continue;
    TChannels c = ChannelsOf(f->format);
    for (int y = part.Top; y < part.Bottom; ++y) {
      int fy = Scale(y - r.Top, r.Height(), f->height);
      const std::uint8_t* row = f->data + std::size_t(fy) * f->stride;
      std::uint8_t* out = dst.Pixel(part.Left - src.Left, y - src.Top);
      for (int x = part.Left; x < part.Right; ++x, out += 3) {
        const std::uint8_t* px = row + std::size_t(Scale(x - r.Left, r.Width(), f->width)) * 4;
        SetPixel24(out, px[c.r], px[c.g], px[c.b]);
      }
    }
  }
  return any;
}
