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

void TImageList::Cut(TPiece& piece, const TBitmap& picture, int left, TColor maskColor) const {
  const int s = picture.Scale();
  piece.image.SetPixelFormat(pf24bit);
  piece.image.SetScale(s);
  piece.image.SetSize(width_, height_);
  piece.mask.SetPixelFormat(pf8bit);
  piece.mask.SetScale(s);
  piece.mask.SetSize(width_, height_);
  bool keyed = maskColor != clNone;
  ColorRef key = ColorToRGB(maskColor);
  for (int y = 0; y < height_ * s; ++y) {
    std::uint8_t* m = piece.mask.ScanLine(y);
    for (int x = 0; x < width_ * s; ++x) {
      int sx = left * s + x;
      if (y >= picture.DeviceHeight() || sx >= picture.DeviceWidth()) {
        m[x] = kTransparent;
        continue;
      }
      ColorRef c = picture.PixelColor(sx, y);
      piece.image.SetPixelColor(x, y, c);
      m[x] = (keyed && c == key) ? kTransparent : kOpaque;
    }
  }
}

const TImageList::TPiece& TImageList::PieceAt(const Entry& entry, int scale) const {
  if (scale == 1) return entry;
  auto& made = const_cast<Entry&>(entry).scaled;
  if (auto it = made.find(scale); it != made.end()) return *it->second;
  auto piece = std::make_unique<TPiece>();
  const TBitmap& drawing = entry.source.AtScale(scale);
  Cut(*piece, drawing.Scale() == scale ? drawing : entry.source, entry.left, entry.maskColor);
  return *(made[scale] = std::move(piece));
}

int TImageList::Add(const TBitmap& picture, TColor maskColor) {
  if (picture.Empty()) return -1;
  int first = Count();
  int pieces = std::max(1, picture.Width() / width_);
  for (int i = 0; i < pieces; ++i) {
    auto entry = std::make_unique<Entry>();
    Cut(*entry, picture, i * width_, maskColor);
    entry->source.Assign(picture);
    entry->left = i * width_;
    entry->maskColor = maskColor;
    images_.push_back(std::move(entry));
  }
  Changed();
  return first;
}

void TImageList::Replace(int index, const TBitmap& picture, TColor maskColor) {
  if (index < 0 || index >= Count() || picture.Empty()) return;
  Entry& e = *images_[std::size_t(index)];
  Cut(e, picture, 0, maskColor);
  e.source.Assign(picture);
  e.left = 0;
  e.maskColor = maskColor;
  e.scaled.clear();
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
  if (canvas.Scale() != 1) {
    DrawScaled(canvas, x, y, index, enabled);
    return;
  }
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
  for (int pass = 0; pass < 2; ++pass) {
    int shift = pass == 0 ? 1 : 0;
    TColor colour = pass == 0 ? clBtnHighlight : clBtnShadow;
    for (int sy = 0; sy < height_; ++sy)
      for (int sx = 0; sx < width_; ++sx)
        if (inShape(sx, sy)) canvas.SetPixel(x + sx + shift, y + sy + shift, colour);
  }
}

void TImageList::DrawScaled(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  const int s = canvas.Scale();
  const TPiece& p = PieceAt(*images_[std::size_t(index)], s);
  if (enabled) {
    canvas.DrawMasked(x, y, p.image, p.mask);
    return;
  }
  // The classic disabled look at this scale: the shape's pixels in a flat
  // colour, once a logical pixel lower right in highlight, then in shadow.
  const int ps = p.image.Scale();
  TBitmap shape(width_, height_, pf8bit), flat(width_, height_);
  shape.SetScale(ps);
  flat.SetScale(ps);
  for (int sy = 0; sy < height_ * ps; ++sy)
    for (int sx = 0; sx < width_ * ps; ++sx) {
      const bool in = p.mask.ScanLine(sy)[sx] == kOpaque && Luminance(p.image.PixelColor(sx, sy)) < kDisabledThreshold;
      shape.ScanLine(sy)[sx] = in ? kOpaque : kTransparent;
    }
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;
    flat.Canvas().Brush.Color = pass == 0 ? clBtnHighlight : clBtnShadow;
    flat.Canvas().FillRect(Bounds(0, 0, width_, height_));
    canvas.DrawMasked(x + shift, y + shift, flat, shape);
  }
}

void TImageList::Changed() {
  if (OnChange) OnChange(this);
}
