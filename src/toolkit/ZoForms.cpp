#include "toolkit/ZoForms.h"

namespace {
// A bitmap's key colour by the picture rule: its own setting, else the
// bottom-left pixel.
ColorRef KeyColorOf(const TBitmap& b) {
  if (b.TransparentColor != clNone) return ColorToRGB(b.TransparentColor);
  return b.Empty() ? 0 : b.PixelColor(0, b.Height() - 1);
}
}  // namespace

TZoFormShape::TZoFormShape(TComponent* owner) : TImage(owner) {
  Align = alClient;
  SetTransparent(true);
  if (owner && (owner->ComponentState() & csDesigning)) return;
  form_ = dynamic_cast<TForm*>(owner);
  if (!form_) throw EInvalidCast();
  showLink_ = std::make_shared<TZoFormShape*>(this);
  std::weak_ptr<TZoFormShape*> link = showLink_;
  form_->OnShow = [link](TObject*) {
    if (auto p = link.lock()) (*p)->FormShow();
  };
}

TZoFormShape::~TZoFormShape() = default;

void TZoFormShape::SetParent(TWinControl* parent) {
  TImage::SetParent(parent);
  if (parent && Align == alClient) SetBounds(0, 0, parent->Width(), parent->Height());
}

void TZoFormShape::FormShow() {
  ApplyShape();
  if (OnFormShow) OnFormShow(this);
}

void TZoFormShape::ApplyShape() {
  if (shapeApplied_ || !form_) return;
  shapeApplied_ = true;
  const TBitmap& picture = Picture();
  TBitmap work(picture.Width(), picture.Height(), pf24bit);
  std::vector<TShapeRun> runs;
  if (!work.Empty()) {
    ColorRef key = KeyColorOf(picture);
    // The work bitmap carries the key it was filled with, so a picture
    // whose own bottom-left pixel is opaque still reads back the right key.
    work.TransparentColor = key;
    TCanvas& c = work.Canvas();
    c.Brush.Color = key;
    c.Brush.Style = bsSolid;
    c.FillRect(Bounds(0, 0, work.Width(), work.Height()));
    TBitmap drawn;
    drawn.Assign(picture);
    drawn.Transparent = Transparent();
    c.Draw(0, 0, drawn);
    runs = CreateShapeRegion(work);
  }
  form_->SetWindowShape(RunRects(runs));
}

std::vector<TShapeRun> TZoFormShape::CreateShapeRegion(TBitmap& bitmap) {
  if (!Transparent() || bitmap.Empty()) return {};
  return ShapeRuns(bitmap.View24(), KeyColorOf(bitmap));
}

void TZoFormShape::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TImage::MouseDown(button, shift, x, y);
  if (allowFormDrag_ && form_ && !Destroying()) form_->StartSystemMove();
}
