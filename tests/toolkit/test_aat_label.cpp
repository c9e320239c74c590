// The anti-aliased label: auto-size, placement, opaque and transparent
// drawing, the rebuild rules and the render memo, and the base class's
// background operations (parent image, background picture, cross-fade).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "LabelScene.h"
#include "RasterArt.h"

namespace {

const TColor kFormColour = RGB(0xEF, 0xEF, 0xEF);
const TColor kInk = RGB(0x53, 0x53, 0x53);

// A plain windowless block of one colour; optionally it fails after
// painting its top row, as a faulty painter would.
class TBlock : public TGraphicControl {
 public:
  // The colour is fixed per block so that tests can recognise whose pixels they see; failing is
  // off unless a test asks for it.
  TBlock(TComponent* owner, TColor colour, bool failing = false)
      : TGraphicControl(owner), colour_(colour), failing_(failing) {}
  // Invalidate marks the block's area for repainting, which is how a transparent label above it
  // gets to see the new colour.
  void SetBlockColour(TColor c) {
    colour_ = c;
    Invalidate();
  }
  void Paint(TCanvas& canvas) override {
    canvas.Brush.Color = colour_;
    canvas.Brush.Style = bsSolid;
    if (failing_) {
      // The top row is filled before the throw, so a caller that carries on after the failure
      // keeps exactly one row of this colour.
      canvas.FillRect(Bounds(0, 0, Width(), 1));
      throw std::runtime_error("painter failed");
    }
    canvas.FillRect(ClientRect());
  }

 private:
  TColor colour_;
  bool failing_;
};

// A container that paints itself in one colour.
class TBox : public TWinControl {
 public:
  // The colour goes through SetColor, the property that children following their parent's colour
  // take over, not through a private field as in TBlock.
  TBox(TComponent* owner, TColor colour) : TWinControl(owner) { SetColor(colour); }
  void Paint(TCanvas& canvas) override {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(ClientRect());
  }
};

template <class T, class... Args>
T* AddTo(TWinControl* parent, TComponent* owner, TRect bounds, Args&&... args) {
  // Further arguments go to the constructor after the owner. Call order matters to the tests: a
  // control added later to the same parent lies above the earlier ones. Nothing here deletes the
  // control, which is left to its owner.
  auto* c = new T(owner, std::forward<Args>(args)...);
  c->SetParent(parent);
  c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  return c;
}

// The size 46 x 12 is provisional. Auto-size is on unless a test turns it off, and replaces it
// with the text's extent when the label is sized.
TZoAATLabel* ValueLabel(TLabelForm& f, int left, int top, const std::string& caption) {
  auto* lb = f.Add<TZoAATLabel>(left, top, 46, 12);
  lb->Font().Assign(ArialFont(12, kInk));
  lb->SetCaption(caption);
  return lb;
}

}  // namespace

TEST(AATLabel, AutoSizeAddsTwiceTheBorderAndDrawsTheTextAtTheBorder) {
  TLabelForm f(80, 30, kFormColour);
  TZoAATLabel* lb = ValueLabel(f, 5, 4, "CMYK");
  lb->SetBorder(2);
  const TZoAATEffect plain;
  // The expected sizes below rest on this extent. If another font changes it, the ASSERT stops
  // here rather than reporting misleading placement failures.
  ASSERT_EQ(EngineExtent("CMYK", lb->Font(), plain, aqNormal), (TSize{30, 12})) << "fixture text extent";

  // The first paint settles the size: 30 + 2 * 2 = 34 by 12 + 2 * 2 = 16. The comparison further
  // down uses a second paint, made at that size.
  f.Paint();
  EXPECT_EQ(lb->Width(), 34);
  EXPECT_EQ(lb->Height(), 16);
  auto expected = Filled(34, 16, kFormColour);
  // The reference is drawn by the same text engine, so the comparison tests where the label puts
  // its text and background, not the shape of the glyphs.
  EngineTextOut(*expected, 2, 2, "CMYK", lb->Font(), plain, aqNormal);
  EXPECT_TRUE(SameBitmap(*expected, *Crop(f.Paint(), lb->BoundsRect())));
}

TEST(AATLabel, PlacesTheTextByAlignmentLayoutAndBorder) {
  const struct {
    const char* name;
    // The expected points follow from a 30 x 12 text: right and bottom give 80 - 3 - 30 = 47 and
    // 30 - 3 - 12 = 15, centring gives (80 - 30) / 2 = 25 and (30 - 12) / 2 = 9. A text wider than
    // its label gets a negative start and is cut on both sides.
    TAlignment alignment;
    TTextLayout layout;
    int border, width, height;
    const char* text;
    TPoint at;
  } cases[] = {
      {"left, top", taLeftJustify, tlTop, 3, 80, 30, "CMYK", {3, 3}},
      {"right, bottom", taRightJustify, tlBottom, 3, 80, 30, "CMYK", {80 - 3 - 30, 30 - 3 - 12}},
      {"centred: the border is not part of it", taCenter, tlCenter, 3, 80, 30, "CMYK", {25, 9}},
      {"a centred 70-pixel text in 60 pixels starts at -5", taCenter, tlTop, 0, 60, 12, "HEX HEX HEX", {-5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLabelForm f(90, 40, kFormColour);
    TZoAATLabel* lb = ValueLabel(f, 4, 3, c.text);
    // Comes before the bounds, since auto-size would replace them with the text's extent and leave
    // alignment and layout no room to act.
    lb->SetAutoSize(false);
    lb->SetBounds(4, 3, c.width, c.height);
    lb->SetBorder(c.border);
    lb->Effect().SetAlignment(c.alignment);
    lb->Effect().SetLayout(c.layout);
    const TZoAATEffect plain;
    ASSERT_EQ(EngineExtent(c.text, lb->Font(), plain, aqNormal).cy, 12);

    auto expected = Filled(c.width, c.height, kFormColour);
    EngineTextOut(*expected, c.at.X, c.at.Y, c.text, lb->Font(), plain, aqNormal);
    EXPECT_TRUE(SameBitmap(*expected, *Crop(f.Paint(), lb->BoundsRect())));
    EXPECT_EQ(lb->Width(), c.width) << "no auto-size";
  }
}

TEST(AATLabel, AutoSizeFollowsTheAlignRule) {
  const struct {
    // Auto-size may change only the sides that the alignment leaves free: left and right fix the
    // height, top and bottom the width, client both.
    TAlign align;
    int width, height;
  } cases[] = {
      {alNone, 30, 12}, {alLeft, 30, 20}, {alRight, 30, 20}, {alTop, 50, 12}, {alBottom, 50, 12}, {alClient, 50, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.align));
    TLabelForm f(90, 40);
    TZoAATLabel* lb = ValueLabel(f, 0, 0, "CMYK");
    lb->Align = c.align;  // the class library does not align; only the sizing rule is at stake
    // 50 x 20 differs from the text's 30 x 12 in both directions, so each side shows whether
    // auto-size has touched it.
    lb->SetBounds(0, 0, 50, 20);
    f.Paint();
    EXPECT_EQ(lb->Width(), c.width);
    EXPECT_EQ(lb->Height(), c.height);
  }
}

TEST(AATLabel, AShadowOffsetOfOneMakesTheAutoSizedLabelOnePixelLarger) {
  TLabelForm f(120, 40);
  TZoAATLabel* bare = ValueLabel(f, 0, 0, "255,255,255");
  TZoAATLabel* shadowed = ValueLabel(f, 0, 20, "255,255,255");
  TZoAATShadow& s = shadowed->Effect().FontEffect().Shadow();
  s.SetEnabled(true);
  s.SetOffsetX(1);
  s.SetOffsetY(1);
  f.Paint();
  EXPECT_EQ(shadowed->Width(), bare->Width() + 1);
  EXPECT_EQ(shadowed->Height(), bare->Height() + 1);
}

TEST(AATLabel, AnOpaqueLabelRendersOnceAndReusesItsImage) {
  TLabelForm f(100, 30, kFormColour);
  // Loading starts before the label exists, so its setters below run in the loading state and must
  // not render. AfterConstruction ends that state.
  f.form->BeginLoading();
  TZoAATLabel* lb = ValueLabel(f, 2, 2, "255,255,255");
  lb->Effect().SetQuality(aqHigh);
  lb->Effect().FontEffect().SetBlur(1);
  EXPECT_EQ(lb->RenderCount(), 0) << "nothing is drawn while loading";
  f.form->AfterConstruction();
  EXPECT_EQ(lb->RenderCount(), 1) << "loading ends with one rendering";

  for (int i = 0; i < 5; ++i) f.Paint();
  // These calls set values equal to the present ones. The memo has to compare the inputs
  // themselves, because a notice such as Changed() arrives even when nothing differs.
  lb->SetCaption("255,255,255");
  lb->Font().Assign(ArialFont(12, kInk));  // equal font
  lb->Font().Changed();                    // a change notice without a change
  lb->SetColor(lb->Color());
  f.Paint();
  EXPECT_EQ(lb->RenderCount(), 1) << "unchanged inputs are not rendered again";

  lb->SetCaption("121,121,121");
  // Counted before any paint: an opaque label renders as soon as its caption changes.
  EXPECT_EQ(lb->RenderCount(), 2);
  TZoAATEffect effect;
  // A separate effect with the same blur serves as the reference. The quality is not part of it
  // and is handed to the engine as its own argument.
  effect.SetBlur(1);
  auto expected = Filled(lb->Width(), lb->Height(), kFormColour);
  EngineTextOut(*expected, 0, 0, "121,121,121", lb->Font(), effect, aqHigh);
  EXPECT_TRUE(SameBitmap(*expected, *Crop(f.Raster(), lb->BoundsRect()))) << "the change repaints by itself";

  lb->Effect().FontEffect().Shadow().SetEnabled(true);
  EXPECT_EQ(lb->RenderCount(), 3) << "an effect change rebuilds";

  // Three changes are collected under the lock. The image stays out of date after EndUpdate until
  // RequestUpdate, which then covers them with one rendering.
  lb->BeginUpdate();
  lb->SetCaption("0,0,0");
  lb->Font().Color = clRed;
  lb->Font().Changed();
  lb->EndUpdate();
  EXPECT_EQ(lb->RenderCount(), 3) << "nothing while locked, and EndUpdate does not refresh";
  lb->RequestUpdate();
  EXPECT_EQ(lb->RenderCount(), 4);
}

TEST(AATLabel, ATransparentLabelDrawsOverWhatLiesBelowAndRedrawsOnlyWhenThatChanges) {
  TLabelForm f(80, 24, kFormColour);
  // The block covers columns 0 to 11 and the label starts at 6, so the label's first six columns
  // lie over the block and the rest over the form.
  auto* block = AddTo<TBlock>(f.form.get(), f.form.get(), Bounds(0, 0, 12, 24), RGB(200, 40, 40));
  TZoAATLabel* lb = ValueLabel(f, 6, 3, "CMYK");
  lb->Effect().SetTransparent(true);
  TZoAATEffect& fx = lb->Effect().FontEffect();
  fx.Shadow().SetEnabled(true);
  fx.Shadow().SetColor(clSilver);
  fx.Shadow().SetOffsetX(1);
  fx.Shadow().SetOffsetY(1);

  // Works from the label's size at the time of the call, so it may be used only after a paint has
  // settled the auto-size.
  auto expect = [&](TColor blockColour, const std::string& text) {
    // The form's colour with the block's part of it, then the text.
    auto e = Filled(lb->Width(), lb->Height(), kFormColour);
    e->Canvas().Brush.Color = blockColour;
    e->Canvas().FillRect(Bounds(0, 0, 12 - lb->Left(), lb->Height()));
    EngineTextOut(*e, 0, 0, text, lb->Font(), fx, aqNormal);
    return e;
  };

  f.Paint();
  // 30 pixels of text and one for the shadow's offset.
  EXPECT_EQ(lb->Width(), 31);
  auto first = expect(RGB(200, 40, 40), "CMYK");
  EXPECT_TRUE(SameBitmap(*first, *Crop(f.Paint(), lb->BoundsRect())));
  // Taken once the size has settled, so the later comparisons count only renderings caused by the
  // steps that follow.
  const int rendered = lb->RenderCount();
  for (int i = 0; i < 4; ++i) f.Paint();
  // The rectangle covers columns 10 to 15, across the block's right edge. Seeing only part of the
  // background must not make the label take it for a changed one.
  f.form->InvalidateFormRect(Bounds(10, 5, 6, 4));  // a part of the label only
  f.Raster();
  EXPECT_EQ(lb->RenderCount(), rendered) << "same text over the same pixels is copied";

  block->SetBlockColour(RGB(40, 160, 40));
  auto second = expect(RGB(40, 160, 40), "CMYK");
  EXPECT_TRUE(SameBitmap(*second, *Crop(f.Raster(), lb->BoundsRect())));
  // Exactly one more: the background's pixels belong to what the memo compares, even though no
  // property of the label has changed.
  EXPECT_EQ(lb->RenderCount(), rendered + 1) << "a new background is drawn over";

  lb->SetCaption("HEX");  // no other call: the caption repaints its area
  f.Raster();
  f.Raster();  // the auto-size inside that paint asks for one more
  EXPECT_EQ(lb->Width(), EngineExtent("HEX", lb->Font(), fx, aqNormal).cx);
  auto expected = expect(RGB(40, 160, 40), "HEX");
  EXPECT_TRUE(SameBitmap(*expected, *Crop(f.Raster(), lb->BoundsRect())));
}

TEST(AATLabel, ARepaintOfItsRectangleAloneShowsWhatAWholePaintShows) {
  TLabelForm f(100, 40, kFormColour);
  AddTo<TBlock>(f.form.get(), f.form.get(), {0, 0, 60, 40}, RGB(200, 230, 250));
  TZoAATLabel* lb = ValueLabel(f, 2, 2, "255,255,255");
  f.Paint();
  // The steps build on each other, as they act on the same label. The last one inherits the fixed
  // 70 x 20 box, whose columns 2 to 71 cross the block's right edge at 60.
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"opaque", [] {}},
      {"a new caption, auto-sized smaller", [&] { lb->SetCaption("1,2,3"); }},
      {"a fixed size larger than its text",
       [&] {
         lb->SetAutoSize(false);
         lb->SetBounds(2, 2, 70, 20);
       }},
      {"transparent over the block and the form", [&] { lb->Effect().SetTransparent(true); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    f.Raster();
    // Read after the step and its repaint, because auto-size may have changed the label in
    // between.
    const TRect r = lb->BoundsRect();
    // The second check, one pixel inside, makes the repainted area cut through the label, so its
    // image has to be copied from the right offset.
    EXPECT_TRUE(f.AreaRepaintIsWhole(r));
    EXPECT_TRUE(f.AreaRepaintIsWhole({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1})) << "a part of it";
  }
}

TEST(AATLabel, TakesItsParentsColourUntilItGetsOneOfItsOwn) {
  TLabelForm f(100, 40);
  auto* box = AddTo<TBox>(f.form.get(), f.form.get(), Bounds(0, 0, 100, 40), RGB(10, 20, 30));
  // The box is the parent while the form is the owner; the colour must come from the parent.
  // SetParent inside AddTo has already passed it on when the next line looks.
  TZoAATLabel* lb = AddTo<TZoAATLabel>(box, f.form.get(), Bounds(2, 2, 40, 12));
  EXPECT_TRUE(lb->ParentColor());
  EXPECT_EQ(lb->Color(), RGB(10, 20, 30));
  lb->SetCaption("HSB");
  f.Paint();
  // The top-right pixel is one that the text leaves free, so it shows the background. Its position
  // is taken from the current width, which auto-size has changed.
  EXPECT_EQ(f.Raster().PixelColor(lb->Left() + lb->Width() - 1, lb->Top()), RGB(10, 20, 30));

  lb->Effect().SetBackColor(RGB(250, 240, 10));
  // Setting a colour of its own cuts the link, so the box's new colour below must no longer reach
  // the label.
  EXPECT_FALSE(lb->ParentColor());
  box->SetColor(RGB(1, 2, 3));
  f.Paint();
  EXPECT_EQ(f.Raster().PixelColor(lb->Left() + lb->Width() - 1, lb->Top()), RGB(250, 240, 10));
}

TEST(AATGraphicControl, TheParentImageHoldsTheParentAndTheEarlierGraphicSiblingsOnly) {
  // Columns of the form, eight wide; the label covers columns 2 to 5.
  TLabelForm f(8, 3, clWhite);
  TForm* form = f.form.get();
  AddTo<TBlock>(form, form, Bounds(0, 0, 3, 3), clRed);                      // before: drawn
  AddTo<TBox>(form, form, Bounds(3, 0, 1, 3), clLime);                       // a container: not drawn
  AddTo<TBlock>(form, form, Bounds(4, 0, 1, 3), clBlue)->SetVisible(false);  // hidden: not drawn
  // The exception must not leave DrawParentImage, and the remaining siblings still have to be
  // handled. The row painted before the throw stays visible.
  AddTo<TBlock>(form, form, Bounds(5, 0, 1, 3), clYellow, true);             // fails after its top row
  AddTo<TBlock>(form, form, Bounds(6, 0, 2, 3), clNavy);                     // does not overlap
  auto* lb = AddTo<TZoAATLabel>(form, form, Bounds(2, 0, 4, 3));
  // Covers the label completely in blue, so any blue in the capture would mean that siblings above
  // the label were drawn.
  AddTo<TBlock>(form, form, Bounds(2, 0, 4, 3), clBlue);  // after: above the label

  TBitmap capture(4, 3, pf24bit);
  TCanvas& c = capture.Canvas();
  c.Brush.Color = clFuchsia;
  c.Pen.Color = clGreen;
  // The image is in the label's own coordinates: capture column 0 is form column 2. Hence red from
  // the first block, white for the box and the hidden block, and in the last column yellow in the
  // top row only.
  lb->DrawParentImage(c);
  const std::map<char, ColorRef> legend = {{'w', clWhite}, {'r', clRed}, {'y', clYellow}};
  EXPECT_EQ(ArtOf(capture, legend), Art({"rwwy", "rwww", "rwww"}));
  // Painting the parent and siblings moves the origin, narrows the clip and changes the brush. The
  // caller has to get its canvas back as it was, even though one of the painters threw.
  EXPECT_EQ(c.Origin(), (TPoint{0, 0}));
  EXPECT_EQ(c.RasterClip(), Bounds(0, 0, 4, 3));
  EXPECT_EQ(c.Brush.Color, clFuchsia);
  EXPECT_EQ(c.Pen.Color, clGreen);

  TZoAATLabel orphan(nullptr);
  TBitmap untouched(4, 3, pf24bit);
  orphan.DrawParentImage(untouched.Canvas());
  EXPECT_EQ(ArtOf(untouched, {{'k', clBlack}}), Art({"kkkk", "kkkk", "kkkk"})) << "no parent, nothing drawn";
}

TEST(AATGraphicControl, DrawBackgroundPlacesThePictureByMode) {
  const std::map<char, ColorRef> legend = {{'a', RGB(255, 0, 0)},   {'b', RGB(0, 255, 0)},  {'c', RGB(0, 0, 255)},
                                           {'d', RGB(255, 255, 0)}, {'k', RGB(20, 20, 20)}, {'z', RGB(90, 90, 90)}};
  TPicture picture;
  PaintArt(picture.Bitmap(), {"ab", "cd"}, legend);
  const struct {
    const char* name;
    // Positions count from the rectangle, not from the bitmap: tiles start with 'a' at (1, 1), and
    // a 2 x 2 picture in the 4 x 4 box is shifted by (4 - 2) / 2 = 1 to (2, 2). 'z' marks pixels
    // outside the rectangle, which must survive, and 'k' the fill where the picture leaves it
    // uncovered.
    TBackGroundMode mode;
    TRect rect;
    std::vector<std::string> art;
  } cases[] = {
      {"tiled", bmTiled, Rect(0, 0, 5, 5), {"ababa", "cdcdc", "ababa", "cdcdc", "ababa"}},
      {"stretched", bmStretched, Rect(0, 0, 5, 5), {"aaabb", "aaabb", "aaabb", "cccdd", "cccdd"}},
      {"centred", bmCenter, Rect(0, 0, 5, 5), {"kkkkk", "kabkk", "kcdkk", "kkkkk", "kkkkk"}},
      {"normal", bmNormal, Rect(0, 0, 5, 5), {"abkkk", "cdkkk", "kkkkk", "kkkkk", "kkkkk"}},
      {"tiled from the corner", bmTiled, Rect(1, 1, 5, 5), {"zzzzz", "zabab", "zcdcd", "zabab", "zcdcd"}},
      {"centred in a shifted box", bmCenter, Rect(1, 1, 5, 5), {"zzzzz", "zkkkk", "zkabk", "zkcdk", "zkkkk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap out;
    PaintArt(out, {"zzzzz", "zzzzz", "zzzzz", "zzzzz", "zzzzz"}, legend);
    out.Canvas().Brush.Color = legend.at('k');
    out.Canvas().Brush.Style = bsClear;  // made solid for the fill
    TZoAATGraphicControl::DrawBackground(out.Canvas(), c.rect, c.mode, picture);
    EXPECT_EQ(ArtOf(out, legend), Art(c.art));
  }
}

TEST(AATGraphicControl, CrossFadeMovesEachByteTheFloorOfItsShareOfTheWay) {
  // Every pair of bytes at a few levels against floor((t - f) * level / 256).
  TBitmap from(256, 256, pf24bit), to(256, 256, pf24bit), target;
  for (int f = 0; f < 256; ++f)
    for (int t = 0; t < 256; ++t) {
      // Row f, column t holds the pair (f, t), so one fade of two 256 x 256 bitmaps covers all
      // 65536 combinations.
      from.SetPixelColor(t, f, RGB(f, f, f));
      to.SetPixelColor(t, f, RGB(t, t, t));
    }
  for (int level : {1, 70, 128, 254}) {
    TZoAATGraphicControl::CrossFade(target, from, level, to);
    int wrong = 0;
    for (int f = 0; f < 256; ++f)
      for (int t = 0; t < 256; ++t) {
        const int expected = f + int(std::floor(double(t - f) * level / 256.0));
        // The pixels are grey, so the first of a pixel's three bytes stands for the others.
        // Mismatches are counted to get one message per level instead of thousands.
        wrong += int(target.ScanLine(f)[3 * t]) != expected;
      }
    EXPECT_EQ(wrong, 0) << "level " << level;
  }
  // A few bytes by hand: halfway from black to white and back.
  TBitmap a(2, 1, pf24bit), b(2, 1, pf24bit);
  a.SetPixelColor(0, 0, RGB(0, 255, 200));
  b.SetPixelColor(0, 0, RGB(255, 0, 100));
  a.SetPixelColor(1, 0, RGB(10, 10, 10));
  b.SetPixelColor(1, 0, RGB(10, 11, 9));
  TZoAATGraphicControl::CrossFade(target, a, 128, b);
  // Up from 0 is floor(127.5) = 127; down from 255 is floor(-127.5) = -128, which also ends at
  // 127. In the next pixel the same rule leaves 10 to 11 at 10 but takes 10 to 9 down to 9.
  EXPECT_EQ(target.PixelColor(0, 0), RGB(127, 127, 150));
  EXPECT_EQ(target.PixelColor(1, 0), RGB(10, 10, 9));

  // Levels 0 and 255 copy; the target takes the smaller size.
  TBitmap small(1, 1, pf24bit);
  small.SetPixelColor(0, 0, RGB(1, 2, 3));
  // Level 255 has to copy: the formula would stop one short, 0 to 255 giving floor(255 * 255 /
  // 256) = 254.
  TZoAATGraphicControl::CrossFade(target, a, 255, small);
  EXPECT_EQ(target.Width(), 1);
  EXPECT_EQ(target.PixelColor(0, 0), RGB(1, 2, 3));
  // The target is 1 x 1 after the previous call and has to grow back to 2 x 1, so its old size
  // must not limit the result.
  TZoAATGraphicControl::CrossFade(target, a, 0, b);
  EXPECT_TRUE(SameBitmap(a, target));
}
