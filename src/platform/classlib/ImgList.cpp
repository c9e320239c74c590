/*
 * Cuts pictures into image and mask pairs of one fixed size and paints them pixel by pixel through
 * the mask. Add and Replace both send their picture through Cut, which fills the pair that Draw
 * later reads side by side. Calls that alter the list end in Changed, while refused or empty ones
 * return before it and raise no OnChange.
 */
#include "platform/classlib/ImgList.h"

namespace {

constexpr std::uint8_t kTransparent = 255;
constexpr std::uint8_t kOpaque = 0;

// Pixels darker than this (0..255 luminance) make the shape of a disabled
// image; light parts of a picture vanish, as on the classic desktop.
constexpr int kDisabledThreshold = 192;

// The weights add up to 100, so the result stays within 0..255. Pure yellow gives 226 and drops
// out of a disabled shape, pure green gives 150 and stays.
int Luminance(ColorRef c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }

}  // namespace

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(std::max(1, width)), height_(std::max(1, height)) {}

TImageList::~TImageList() = default;

void TImageList::Cut(Entry& entry, const TBitmap& picture, int left, TColor maskColor) const {
  entry.image.SetPixelFormat(pf24bit);
  entry.image.SetSize(width_, height_);
  entry.mask.SetPixelFormat(pf8bit);
  entry.mask.SetSize(width_, height_);
  // clNone means no key at all, so the flag has to guard the comparison with key below.
  bool keyed = maskColor != clNone;
  ColorRef key = ColorToRGB(maskColor);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* m = entry.mask.ScanLine(y);
    for (int x = 0; x < width_; ++x) {
      int sx = left + x;
      if (y >= picture.Height() || sx >= picture.Width()) {
        m[x] = kTransparent;
        continue;
      }
      ColorRef c = picture.PixelColor(sx, y);
      entry.image.SetPixelColor(x, y, c);
      m[x] = (keyed && c == key) ? kTransparent : kOpaque;
    }
  }
}

int TImageList::Add(const TBitmap& picture, TColor maskColor) {
  if (picture.Empty()) return -1;
  int first = Count();
  // Whole pieces only: a 40-pixel strip in a 16-wide list gives 2 images and loses 8 columns,
  // while a 10-pixel picture still gives 1.
  int pieces = std::max(1, picture.Width() / width_);
  for (int i = 0; i < pieces; ++i) {
    auto entry = std::make_unique<Entry>();
    Cut(*entry, picture, i * width_, maskColor);
    images_.push_back(std::move(entry));
  }
  Changed();
  return first;
}

void TImageList::Replace(int index, const TBitmap& picture, TColor maskColor) {
  if (index < 0 || index >= Count() || picture.Empty()) return;
  Cut(*images_[std::size_t(index)], picture, 0, maskColor);
  Changed();
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  Changed();
}

void TImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Changed();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  const Entry& e = *images_[std::size_t(index)];
  if (enabled) {
    for (int sy = 0; sy < height_; ++sy) {
      const std::uint8_t* m = e.mask.ScanLine(sy);
      for (int sx = 0; sx < width_; ++sx)
        if (m[sx] == kOpaque) canvas.SetPixel(x + sx, y + sy, e.image.PixelColor(sx, sy));
    }
    return;
  }
  auto inShape = [&](int sx, int sy) {
    return e.mask.ScanLine(sy)[sx] == kOpaque && Luminance(e.image.PixelColor(sx, sy)) < kDisabledThreshold;
  };
  // The highlight goes first, so the shadow shape covers it wherever the two overlap.
  for (int pass = 0; pass < 2; ++pass) {
    int shift = pass == 0 ? 1 : 0;
    TColor colour = pass == 0 ? clBtnHighlight : clBtnShadow;
    for (int sy = 0; sy < height_; ++sy)
      for (int sx = 0; sx < width_; ++sx)
        if (inShape(sx, sy)) canvas.SetPixel(x + sx + shift, y + sy + shift, colour);
  }
}

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}
