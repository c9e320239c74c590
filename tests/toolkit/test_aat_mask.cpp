// The coverage mask, the blender and the measuring font object, on real
// fonts. The rasteriser is checked by properties (sizes, levels, rotation),
// never by glyph bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "TextScene.h"

namespace {

// Checks the text mask from its storage up to its use in blending. The two helpers reduce a mask
// to a few numbers, its levels and its ink box, so that rendered text can be judged without stored
// glyph pictures. The measuring and rendering tests compute the expected result separately, by
// enlarging the canvas font by the quality's scale and dividing back. The blending tests mostly
// write small masks by hand and then read single pixels of the target, which makes clipping and
// rounding exact.
struct TLevels {
  // The extremes start reversed so that the first pixel replaces both. A mask without pixels
  // therefore keeps min 255 above max 0, with distinct 0.
  int min = 255;
  int max = 0;
  int distinct = 0;
};

// Reads through Row(), so the unused bytes that pad each stored row never count as levels.
TLevels Levels(const TZoAATMask& mask) {
  TLevels l;
  std::set<int> seen;
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      const int v = mask.Row(y)[x];
      l.min = std::min(l.min, v);
      l.max = std::max(l.max, v);
      seen.insert(v);
    }
  l.distinct = int(seen.size());
  return l;
}

// The ink's bounding box in a mask.
TRect InkBox(const TZoAATMask& mask) {
  // Starts as an inside-out box that the first inked pixel turns into a real one. Right and Bottom
  // lie one past the ink, and a mask without ink returns the inside-out box.
  TRect r{mask.Width(), mask.Height(), 0, 0};
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      if (mask.Row(y)[x] > 0)
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r;
}

// ---------------------------------------------------------------- quality

TEST(AATMask, NewMaskIsNormalQualityAndQualitySetsScale) {
  // Quality and scale work without a font object behind the mask.
  TZoAATMask mask(nullptr);
  EXPECT_EQ(mask.Quality(), aqNormal);
  EXPECT_EQ(mask.Scale(), 3);
  const struct {
    TZoAATQuality q;
    int scale;
  } cases[] = {{aqHigh, 4}, {aqNormal, 3}, {aqLow, 2}, {aqNone, 1}};
  for (const auto& c : cases) {
    mask.SetQuality(c.q);
    EXPECT_EQ(mask.Scale(), c.scale) << c.q;
  }
}

// ---------------------------------------------------------------- storage

TEST(AATMask, RowsAreStoredBottomUpAndCheckedForRange) {
  TTextScene scene;
  TZoAATFont font(&scene.Canvas());
  TZoAATMask& mask = font.Mask();
  SetMask(mask, TGrey::Art({"1 2 3 4 5 6 7", "8 9 10 11 12 13 14", "15 16 17 18 19 20 21"}));
  EXPECT_EQ(mask.Width(), 7);
  EXPECT_EQ(mask.Stride(), 8);       // 7 rounded up to 4
  EXPECT_EQ(mask.WorkStride(), 24);  // 7 * 3 = 21 work pixels, rounded up
  // Row(0) is the top row of the text. With three rows of stride 8 it lies 16 bytes into the data,
  // after the two rows below it.
  EXPECT_EQ(mask.Row(0), mask.Data() + 2 * 8);
  EXPECT_EQ(mask.Data()[0], 15) << "the bottom row of the text is stored first";
  EXPECT_EQ(mask.Data()[2 * 8 + 6], 7);
  // -1 and 3 are the nearest indexes outside the valid range 0 to 2.
  for (int bad : {-1, 3, 1000}) {
    try {
      mask.Row(bad);
      ADD_FAILURE() << "row " << bad << " was accepted";
    } catch (const EInvalidLine& e) {
      EXPECT_STREQ(e.what(), "Invalid line!");
    }
  }
  EXPECT_EQ(mask.Row(2)[0], 15) << "a refused row leaves the mask as it was";
}

TEST(AATMask, AssignCopiesSizeQualityStridesAndCoverage) {
  TTextScene scene;
  TZoAATFont font(&scene.Canvas());
  font.Mask().SetQuality(aqHigh);
  SetMask(font.Mask(), TGrey::Art({"0 50 100 150 200", "250 1 2 3 4"}));
  TZoAATMask copy(&font);
  copy.Assign(font.Mask());
  EXPECT_EQ(copy.Quality(), aqHigh);
  EXPECT_EQ(copy.Scale(), 4);
  EXPECT_EQ(copy.Stride(), 8);
  // Five pixels at scale 4 give 20 work pixels, already a multiple of 4, while the stride of 5 is
  // rounded up to 8.
  EXPECT_EQ(copy.WorkStride(), 20);
  EXPECT_TRUE(SamePixels(MaskPixels(font.Mask()), MaskPixels(copy)));
  copy.Row(0)[0] = 99;
  EXPECT_EQ(font.Mask().Row(0)[0], 0) << "the copy owns its bytes";
  // The blender is accepted as an argument but is no mask, so the copy is refused with an
  // exception.
  EXPECT_THROW(copy.Assign(font.Blend()), Exception);
}

// ---------------------------------------------------------------- measuring

TEST(AATMask, WithoutFontOrCanvasNothingIsMeasuredOrDrawn) {
  TZoAATMask lone(nullptr);
  EXPECT_EQ(lone.Measure("Text"), (TSize{0, 0}));
  lone.RenderText("Text");
  EXPECT_EQ(lone.Width(), 0);

  // Here the mask does have a font object, but that object has no canvas, the second way of having
  // nothing to measure with.
  TZoAATFont font(nullptr);
  EXPECT_EQ(font.TextExtent("Text"), (TSize{0, 0}));
  font.Mask().RenderText("Text");
  EXPECT_EQ(font.Mask().Height(), 0);
}

TEST(AATMask, MeasuresAtTheScaledSizeRoundingUp) {
  TTextScene scene;
  TZoAATFont font(&scene.Canvas());
  const std::string text = "255,255,255";
  for (TZoAATQuality q : {aqHigh, aqNormal, aqLow, aqNone}) {
    font.Mask().SetQuality(q);
    // The reference enlarges the font height by the scale, measures, and divides back rounding up.
    // An extent of 200 at scale 3 gives (200 + 2) / 3 = 67, so a partly covered last pixel still
    // gets its column.
    const int s = AATScale(q);
    TFont big;
    big.Assign(scene.Canvas().Font);
    big.Height *= s;
    const TSize ext = MeasureText(big, text);
    EXPECT_EQ(font.TextExtent(text), (TSize{(ext.cx + s - 1) / s, (ext.cy + s - 1) / s})) << "quality " << q;
    EXPECT_EQ(font.TextWidth(text), font.TextExtent(text).cx);
    EXPECT_EQ(font.TextHeight(text), font.TextExtent(text).cy);
  }
  // At aqNone the mask is the canvas's own measurement.
  font.Mask().SetQuality(aqNone);
  EXPECT_EQ(font.TextExtent(text), scene.Canvas().TextExtent(text));
}

TEST(AATMask, ItalicAddsThreeTenthsOfACharacter) {
  TTextScene scene;
  TCanvas& c = scene.Canvas();
  c.Font.Height = -20;
  c.Font.Style = fsItalic;
  TZoAATFont font(&c);
  font.Mask().SetQuality(aqLow);
  const std::string text = "Italic text";
  TFont big;
  big.Assign(c.Font);
  big.Height *= 2;
  // The scale is 2 at aqLow, so adding 1 before halving rounds the width up.
  const int plain = (MeasureText(big, text).cx + 1) / 2;
  // The average character width times 0.3, rounded to the nearest integer. For these 11 characters
  // a plain width of 66 would give 6 * 0.3 = 1.8, so 2 pixels.
  const int extra = int(std::nearbyint(double(plain) / double(text.size()) * 0.3));
  // Guards the test itself: with an extra of 0 the last comparison would hold without any
  // allowance for italics.
  ASSERT_GT(extra, 0);
  EXPECT_EQ(font.TextWidth(text), plain + extra);
}

TEST(AATMask, QuarterTurnSwapsWidthAndHeight) {
  TTextScene scene;
  TCanvas& c = scene.Canvas();
  c.Font.Height = -16;
  TZoAATFont font(&c);
  font.Mask().SetQuality(aqHigh);
  const std::string text = "Turned text";
  const TSize flat = font.TextExtent(text);
  // Escapement counts tenths of a degree, so 900 is a quarter turn. The same font object is asked
  // again, so it has to notice the changed canvas font.
  c.Font.Escapement = 900;
  const TSize turned = font.TextExtent(text);
  // One pixel of tolerance leaves room for rounding that differs between the two directions.
  EXPECT_NEAR(turned.cx, flat.cy, 1);
  EXPECT_NEAR(turned.cy, flat.cx, 1);

  // The ink follows: the turned text stands upright in its box.
  font.Mask().RenderText(text);
  const TRect ink = InkBox(font.Mask());
  EXPECT_GT(ink.Height(), 3 * ink.Width());
  EXPECT_GT(ink.Height(), turned.cy / 2);
}

// ---------------------------------------------------------------- rasterising

TEST(AATMask, CoverageRangeByQuality) {
  // Big bold glyphs have fully inked blocks at every quality.
  const struct {
    TZoAATQuality q;
    int full;
  } cases[] = {{aqHigh, 255}, {aqNormal, 254}, {aqLow, 255}, {aqNone, 255}};
  // A fully inked block reads 254 at aqNormal, so code that looks for full coverage cannot rely on
  // 255 at every quality.
  for (const auto& c : cases) {
    TTextScene scene;
    scene.Canvas().Font.Height = -40;
    scene.Canvas().Font.Style = fsBold;
    TZoAATFont font(&scene.Canvas());
    font.Mask().SetQuality(c.q);
    font.Mask().RenderText("HIM");
    const TLevels l = Levels(font.Mask());
    EXPECT_EQ(l.min, 0) << "quality " << c.q;
    EXPECT_EQ(l.max, c.full) << "quality " << c.q;
    // A block of 4 by 4 samples that are only on or off can have 0 to 16 of them set, which is 17
    // levels. More levels mean that the samples carry shades of their own.
    if (c.q == aqHigh) {
      EXPECT_GT(l.distinct, 17) << "the edges are smoothed, not just 17 steps";
    }
  }
}

TEST(AATMask, MaskIsTheBlockAverageOfTheLargeRasterisation) {
  // Independent path: the canvas draws the text white at twice the size,
  // and the blocks are averaged here.
  TTextScene scene;
  scene.Canvas().Font.Height = -13;
  TZoAATFont font(&scene.Canvas());
  font.Mask().SetQuality(aqLow);
  const std::string text = "Wave 42";
  font.Mask().RenderText(text);
  const TZoAATMask& mask = font.Mask();

  TBitmap big(mask.Width() * 2, mask.Height() * 2, pf8bit);
  TCanvas& bc = big.Canvas();
  bc.Font.Assign(scene.Canvas().Font);
  // Twice the scene's -13, matching the scale of 2 at aqLow.
  bc.Font.Height = -26;
  bc.Font.Color = clWhite;
  bc.Brush.Style = bsClear;
  bc.TextOut(0, 0, text);
  TGrey expected(mask.Width(), mask.Height());
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      const std::uint8_t* r0 = big.ScanLine(2 * y);
      const std::uint8_t* r1 = big.ScanLine(2 * y + 1);
      // The sum of four samples is divided with truncation: three at 255 and one at 0 give 765 / 4
      // = 191.
      expected.At(x, y) = std::uint8_t((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1]) / 4);
    }
  EXPECT_TRUE(SamePixels(expected, MaskPixels(mask)));
  EXPECT_GT(Levels(mask).max, 200);
}

TEST(AATMask, OriginMovesTheTextByWholePixels) {
  TTextScene scene;
  TZoAATFont font(&scene.Canvas());
  font.Mask().SetQuality(aqHigh);
  font.Mask().RenderText("Ab");
  const TGrey plain = MaskPixels(font.Mask());
  // The size is enlarged by exactly the origin's offset, so the moved text fits without being cut
  // and pixel (0, 0) must land on (3, 2).
  font.Mask().Render("Ab", {plain.width + 3, plain.height + 2}, {3, 2});
  const TGrey moved = MaskPixels(font.Mask());
  TGrey expected(plain.width + 3, plain.height + 2);
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) expected.At(x + 3, y + 2) = plain.At(x, y);
  EXPECT_TRUE(SamePixels(expected, moved));
}

// ---------------------------------------------------------------- blending

TEST(AATBlendOnCanvas, ClearBrushBlendsOverTheCanvasAndClips) {
  TTextScene scene(6, 4, RGB(0, 0, 0));
  TZoAATFont font(&scene.Canvas());
  SetMask(font.Mask(), TGrey::Art({
                           "255 128 0",
                           "255 255 255",
                       }));
  // Half of the mask hangs over the left edge: column 0 of the mask falls outside.
  font.Blend().BlendColor(-1, 1, font.Mask(), 100, RGB(200, 100, 0));
  // Mask column c lands in bitmap column c - 1 and mask row r in bitmap row r + 1.
  const TBitmap& b = scene.bitmap;
  EXPECT_EQ(b.PixelColor(0, 1), RGB(100, 50, 0));  // coverage 128: floor(200 * 128 / 256) ...
  EXPECT_EQ(b.PixelColor(1, 1), RGB(0, 0, 0));
  // Coverage 255 must give the colour itself. The formula with 256 would leave 200 * 255 / 256 =
  // 199, one short.
  EXPECT_EQ(b.PixelColor(0, 2), RGB(200, 100, 0));
  EXPECT_EQ(b.PixelColor(1, 2), RGB(200, 100, 0));
  EXPECT_EQ(b.PixelColor(2, 2), RGB(0, 0, 0)) << "outside the mask";
  EXPECT_EQ(b.PixelColor(0, 0), RGB(0, 0, 0));
}

TEST(AATBlendOnCanvas, SolidBrushGivesTheTextAnOpaqueBackground) {
  TTextScene scene(5, 3, RGB(0, 0, 0));
  TCanvas& c = scene.Canvas();
  c.Brush.Style = bsSolid;
  c.Brush.Color = clWhite;
  TZoAATFont font(&c);
  SetMask(font.Mask(), TGrey::Art({"0 255", "0 0"}));
  font.Blend().BlendColor(3, 2, font.Mask(), 100, clRed);  // the mask's lower row is off the bitmap
  // Coverage 0 still changes this pixel, because the solid brush first fills the mask's area with
  // white.
  EXPECT_EQ(scene.bitmap.PixelColor(3, 2), RGB(255, 255, 255));
  EXPECT_EQ(scene.bitmap.PixelColor(4, 2), RGB(255, 0, 0));
  // The pixels to the left of the mask and above it keep the black, so the background does not
  // reach beyond the mask.
  EXPECT_EQ(scene.bitmap.PixelColor(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(scene.bitmap.PixelColor(3, 1), RGB(0, 0, 0));
}

TEST(AATBlendOnCanvas, SystemColoursAreResolved) {
  TTextScene scene(2, 1, RGB(0, 0, 0));
  TZoAATFont font(&scene.Canvas());
  SetMask(font.Mask(), TGrey::Art({"255"}));
  font.Blend().BlendColor(0, 0, font.Mask(), 100, clHighlight);
  EXPECT_EQ(scene.bitmap.PixelColor(0, 0), ColorToRGB(clHighlight));
}

TEST(AATBlendOnCanvas, DrawsAtTheCanvasOriginInsideItsClip) {
  // A control's canvas over a larger window raster: origin (4, 2), clip (3, 1)-(6, 4).
  TRgb window(10, 6, 0);
  TCanvas canvas(window.View(), {4, 2}, Rect(3, 1, 6, 4));
  TZoAATFont font(&canvas);
  TTextScene helper;  // a font object with a canvas, only to shape the mask
  TZoAATFont shaper(&helper.Canvas());
  SetMask(shaper.Mask(), TGrey::Art({"# # # #", "# # # #"}));
  font.Blend().BlendColor(-1, 0, shaper.Mask(), 100, clWhite);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      // Mask x -1 plus origin 4 starts at window column 3, and four columns would reach column 6,
      // which the clip excludes. The rows start at origin 2 and end with the mask, before the clip
      // does.
      const bool inside = x >= 3 && x < 6 && y >= 2 && y < 4;
      EXPECT_EQ(window.PixelColor(x, y), inside ? 0x00FFFFFFu : 0u) << x << "," << y;
    }
}

TEST(AATBlendOnCanvas, ForegroundMustMatchTheMask) {
  TTextScene scene(4, 4, RGB(10, 20, 30));
  TZoAATFont font(&scene.Canvas());
  SetMask(font.Mask(), TGrey::Art({"# #", "# #"}));
  TBitmap before;
  before.Assign(scene.bitmap);
  TBitmap& fg = font.Blend().Foreground();
  const struct {
    // One case too wide, one too high, one empty, and one of the right size in the wrong pixel
    // format.
    int w, h;
    TPixelFormat format;
  } wrong[] = {{3, 2, pf24bit}, {2, 3, pf24bit}, {0, 0, pf24bit}, {2, 2, pf8bit}};
  for (const auto& c : wrong) {
    fg.SetPixelFormat(c.format);
    fg.SetSize(c.w, c.h);
    try {
      font.Blend().BlendForeground(0, 0, font.Mask(), 100);
      ADD_FAILURE() << "accepted " << c.w << "x" << c.h;
    } catch (const EInvalidForeBmp& e) {
      EXPECT_STREQ(e.what(), "Invalid foreground bitmap!");
    }
  }
  EXPECT_TRUE(SameBitmap(before, scene.bitmap)) << "nothing is drawn before the refusal";

  // The size test comes before the canvas test.
  TZoAATFont unbound(nullptr);
  // This font's own foreground has never been sized for the 2 by 2 mask, so the mismatch is
  // reported although there is no canvas to draw on.
  EXPECT_THROW(unbound.Blend().BlendForeground(0, 0, font.Mask(), 100), EInvalidForeBmp);

  // The last refused case left the bitmap at 8 bits, so the format has to be set back before the
  // valid call.
  fg.SetPixelFormat(pf24bit);
  fg.SetSize(2, 2);
  fg.SetPixelColor(0, 0, RGB(255, 0, 0));
  fg.SetPixelColor(1, 1, RGB(0, 0, 255));
  font.Blend().BlendForeground(1, 1, font.Mask(), 100);
  EXPECT_EQ(scene.bitmap.PixelColor(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(scene.bitmap.PixelColor(2, 2), RGB(0, 0, 255));
  // This target pixel takes foreground pixel (1, 0), which was not set and is black. Full coverage
  // replaces the scene's colour with it.
  EXPECT_EQ(scene.bitmap.PixelColor(2, 1), RGB(0, 0, 0));
}

TEST(AATBlendOnCanvas, WithoutCanvasNothingHappens) {
  TTextScene scene(4, 4, RGB(1, 2, 3));
  TZoAATFont font(&scene.Canvas());
  SetMask(font.Mask(), TGrey::Art({"# #"}));
  TBitmap before;
  before.Assign(scene.bitmap);
  // The canvas is detached only after the mask has been shaped, so the call gets a valid mask and
  // just lacks a target.
  font.Canvas = nullptr;
  font.Blend().BlendColor(0, 0, font.Mask(), 100, clWhite);
  EXPECT_TRUE(SameBitmap(before, scene.bitmap));
}

TEST(AATBlendOnCanvas, AssignCopiesTheForeground) {
  TZoAATFont a(nullptr), b(nullptr);
  a.Blend().Foreground().SetSize(3, 2);
  a.Blend().Foreground().SetPixelColor(2, 1, RGB(9, 8, 7));
  // Copies between two font objects without canvases, so the foreground is carried over without
  // any drawing.
  b.Blend().Assign(a.Blend());
  ASSERT_EQ(b.Blend().Foreground().Width(), 3);
  EXPECT_EQ(b.Blend().Foreground().PixelColor(2, 1), RGB(9, 8, 7));
}

// ---------------------------------------------------------------- measuring object

TEST(AATFont, HeightAndWidthGoThroughTheVirtualExtent) {
  struct TFixedFont : TZoAATFont {
    TFixedFont() : TZoAATFont(nullptr) {}
    TSize TextExtent(const std::string&) override { return {17, 5}; }
  } font;
  // The calls go through the base class, so 17 and 5 can only come from the override. A descendant
  // that changes TextExtent changes width and height with it.
  TZoAATFont& base = font;
  EXPECT_EQ(base.TextWidth("x"), 17);
  EXPECT_EQ(base.TextHeight("x"), 5);
}

}  // namespace
