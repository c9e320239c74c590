// ZoForms: the form shape skin.
//
// TZoFormShape is a picture control (TImage) that skins its owner form: it
// covers the form's client area with its picture, cuts every pixel of the
// picture's key colour out of the window's shape when the form is first
// shown, and lets the user move the window by pressing any mouse button on
// the picture.
//
// Construction needs a form as owner (EInvalidCast otherwise, unless
// designing) and takes over the form's OnShow: a handler set there before
// is dropped, and the form's show event reaches the program as OnFormShow
// (Sender = the shape), raised on every showing after the shape has been
// applied. With two shapes on one form the one created last owns OnShow.
// Forms of this class library already have no system caption or border.
//
// The shape is built once, at the first showing, and never again (later
// changes of the picture, of Transparent or of the form's size keep it):
//   1. a work bitmap of the picture's size, filled with the picture's key
//      colour (its TransparentColor when set, else its bottom-left pixel);
//   2. the picture drawn over it, its key pixels skipped when Transparent;
//   3. CreateShapeRegion(work bitmap): the runs of ShapeRuns (ZoShapeRuns.h)
//      against the work bitmap's key, or none when Transparent is False;
//   4. the runs become the window's shape (TForm::SetWindowShape); none
//      leaves the window rectangular (an empty or all-key picture).
// A window on a screen of another ratio takes the same steps at its paint
// scale, with the picture as it was at the first showing drawn at that
// scale (its drawing for it, Graphics.h), so its outline follows the skin at
// its device pixels.
// Defaults: AllowFormDrag True, Align alClient (the shape takes its parent's
// client rectangle when it gets its parent), Transparent True.
#pragma once

#include <memory>
#include <vector>

#include "platform/classlib/ExtPictures.h"
#include "platform/classlib/Forms.h"
#include "toolkit/kernels/ZoCommonTypes.h"
#include "toolkit/kernels/ZoShapeRuns.h"

class TZoFormShape : public TImage {
 public:
  explicit TZoFormShape(TComponent* owner);
  ~TZoFormShape() override;

  bool AllowFormDrag() const { return allowFormDrag_; }
  void SetAllowFormDrag(bool v) { allowFormDrag_ = v; }
  TZoAboutInfo About() const { return aiZoProComponents; }
  void SetAbout(TZoAboutInfo) {}

  TNotifyEvent OnFormShow;

  // The runs of the bitmap's opaque pixels; empty for none. Descendants may
  // compute another shape.
  virtual std::vector<TShapeRun> CreateShapeRegion(TBitmap& bitmap);

  void SetParent(TWinControl* parent) override;
  // The inherited handling (OnMouseDown) first, then, with AllowFormDrag,
  // the window goes to the desktop's move loop; any button starts it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void FormShow();
  void ApplyShape();
  // The shape's runs from picture drawn at a scale (raster pixels).
  std::vector<TShapeRun> RunsAtScale(const TBitmap& picture, int scale);
  TForm* form_ = nullptr;
  bool allowFormDrag_ = true;
  bool shapeApplied_ = false;
  // The form's OnShow reaches this shape only while it lives.
  std::shared_ptr<TZoFormShape*> showLink_;
};
