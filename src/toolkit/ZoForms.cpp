#include "toolkit/ZoForms.h"

#include <map>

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

std::vector<TShapeRun> TZoFormShape::RunsAtScale(const TBitmap& picture, int scale) {
  TBitmap work;
  work.SetScale(scale);
  work.SetSize(picture.Width(), picture.Height());
  if (work.Empty()) return {};
  ColorRef key = picture.KeyColor();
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
  c.Draw(0, 0, drawn);  // the picture's drawing at that scale
  return CreateShapeRegion(work);
}

void TZoFormShape::ApplyShape() {
  if (shapeApplied_ || !form_) return;
  shapeApplied_ = true;
  // The picture as it is now shapes the window for good, at whatever scale
  // the window is shown (the window asks again at another ratio).
  struct TShape {
    TBitmap picture;
    std::map<int, std::vector<TRect>> byScale;
  };
  auto shape = std::make_shared<TShape>();
  shape->picture.Assign(Picture());
  shape->byScale[1] = RunRects(RunsAtScale(shape->picture, 1));
  if (shape->byScale[1].empty()) {
    form_->SetWindowShape(std::vector<TRect>{});
    return;
  }
  std::weak_ptr<TZoFormShape*> link = showLink_;
  form_->SetWindowShape([shape, link](int scale) {
    auto it = shape->byScale.find(scale);
    if (it != shape->byScale.end()) return it->second;
    auto self = link.lock();
    if (!self) return shape->byScale[1];
    return shape->byScale[scale] = RunRects((*self)->RunsAtScale(shape->picture, scale));
  });
}

std::vector<TShapeRun> TZoFormShape::CreateShapeRegion(TBitmap& bitmap) {
  if (!Transparent() || bitmap.Empty()) return {};
  return ShapeRuns(bitmap.View24(), bitmap.KeyColor());
}

void TZoFormShape::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TImage::MouseDown(button, shift, x, y);
  if (allowFormDrag_ && form_ && !Destroying()) form_->StartSystemMove();
}
