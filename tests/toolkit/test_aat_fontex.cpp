// Measuring and drawing text with effects. Each drawing is checked against
// the same picture composed by hand from the engine's parts in the order
// the drawing sequence gives, so a wrong step, position or opacity shows
// up as differing pixels.
#include <gtest/gtest.h>

#include <functional>

#include "TextScene.h"

namespace {

// Draws each text twice on two equal scenes, once through TZoAATFontEx and once step by step from
// mask, blur and blend calls, and then requires the same pixels. ComposeByHand does the second
// drawing for shadows and plain colour; the fill cases bring their own function. The mask is
// rendered first, the shadow takes a copy of it, and only then is the text blurred and blended, so
// both sides must keep that order. The texture builder is checked pixel by pixel without any text.
const std::string kValue = "255,255,255";

// pos is the place of the shadow's own box on the canvas, not an offset from the text, and alpha
// is the final percentage after the effect's opacity is counted in.
struct TShadowByHand {
  TPoint pos;
  int blur;
  int alpha;
  TColor colour;
};

// Text mask, then the shadow from a copy of it, then the text blur and the
// text in one colour.
void ComposeByHand(TTextScene& scene, TZoAATQuality q, const std::string& text, TPoint textPos,
                   const TShadowByHand* shadow, int textBlur, int alpha) {
  TCanvas& c = scene.Canvas();
  TZoAATFont f(&c);
  f.Mask().SetQuality(q);
  f.Mask().RenderText(text);
  const TBrushStyle brush = c.Brush.Style;
  if (shadow) {
    // The shadow needs its own mask: blurring f.Mask() itself would also soften the text drawn
    // later.
    TZoAATMask copy(&f);
    copy.Assign(f.Mask());
    copy.Blur(shadow->blur);
    f.Blend().BlendColor(shadow->pos.X, shadow->pos.Y, copy, shadow->alpha, shadow->colour);
    // With a solid brush a blend fills its whole box, so the text's box would wipe out the shadow
    // just drawn. The brush is cleared only when there is a shadow; without one the text is drawn
    // with the brush as found.
    c.Brush.Style = bsClear;
  }
  // Comes after the copy, so the shadow carries its own blur only and not the text's on top.
  f.Mask().Blur(textBlur);
  f.Blend().BlendColor(textPos.X, textPos.Y, f.Mask(), alpha, c.Font.Color);
  c.Brush.Style = brush;
}

TEST(AATFontEx, TheValueLabelOfThePicker) {
  // aqHigh; shadow blur 90, alpha 85, silver, offsets 1, 1; text blur 1.
  TTextScene drawn, expected;
  TZoAATFontEx fx(&drawn.Canvas());
  SetValueLabelLook(fx);
  fx.TextOut(3, 4, kValue);

  const TShadowByHand shadow{{4, 5}, 90, 85, clSilver};
  ComposeByHand(expected, aqHigh, kValue, {3, 4}, &shadow, 1, 100);
  EXPECT_TRUE(SameBitmap(expected.bitmap, drawn.bitmap));
  EXPECT_GT(CountDiffering(drawn.bitmap, TTextScene().bitmap), 100) << "something was drawn";

  // One pixel wider and higher than the bare text.
  TZoAATFont bare(&drawn.Canvas());
  bare.Mask().SetQuality(aqHigh);
  const TSize plain = bare.TextExtent(kValue);
  EXPECT_EQ(fx.TextExtent(kValue), (TSize{plain.cx + 1, plain.cy + 1}));
}

TEST(AATFontEx, ShadowPlacementAndOpacity) {
  // A negative offset leaves the shadow at the requested place and pushes the text away from it: x
  // offset -2 at 10 puts the shadow at 10 and the text at 12. Positive offsets leave the text in
  // place and are added to the shadow's position, as in 5 + 3 = 8. Opacities are percentages, so
  // 60 and 70 give 60 * 70 / 100 = 42.
  const struct {
    const char* name;
    bool shadowOn;
    int offsetX, offsetY, effectAlpha, shadowAlpha;
    TPoint at;
    TPoint textPos, shadowPos;
    int blendedShadowAlpha;
  } cases[] = {
      {"negative x offset moves the text", true, -2, 1, 100, 70, {10, 10}, {12, 10}, {10, 11}, 70},
      {"positive offsets move the shadow", true, 3, 2, 100, 70, {5, 6}, {5, 6}, {8, 8}, 70},
      {"opacities multiply", true, 2, 2, 60, 70, {4, 4}, {4, 4}, {6, 6}, 42},
      {"disabled shadow draws nothing", false, 2, 2, 100, 100, {4, 4}, {4, 4}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    TTextScene drawn, expected;
    TZoAATFontEx fx(&drawn.Canvas());
    TZoAATEffect& e = fx.Effect();
    e.Shadow().SetEnabled(c.shadowOn);
    e.Shadow().SetOffsetX(c.offsetX);
    e.Shadow().SetOffsetY(c.offsetY);
    e.Shadow().SetAlpha(c.shadowAlpha);
    e.SetAlpha(c.effectAlpha);
    fx.TextOut(c.at.X, c.at.Y, "Shadow");

    // Blur 80 and this colour are what a shadow has when neither is set, as here.
    const TShadowByHand shadow{c.shadowPos, 80, c.blendedShadowAlpha, TColor(4473924)};
    ComposeByHand(expected, aqNormal, "Shadow", c.textPos, c.shadowOn ? &shadow : nullptr, 0, c.effectAlpha);
    EXPECT_TRUE(SameBitmap(expected.bitmap, drawn.bitmap)) << c.name;
  }
}

TEST(AATFontEx, ExtentGrowsByTheShadowOffsets) {
  TTextScene scene;
  TZoAATFontEx fx(&scene.Canvas());
  const TSize plain = fx.TextExtent("Extent");
  fx.Effect().Shadow().SetAlpha(100);
  fx.Effect().Shadow().SetOffsetX(-2);
  fx.Effect().Shadow().SetOffsetY(1);
  EXPECT_EQ(fx.TextExtent("Extent"), plain) << "a disabled shadow adds nothing";
  fx.Effect().Shadow().SetEnabled(true);
  // The extent grows by the size of each offset whatever its sign: -2 adds 2 to the width just as
  // 1 adds 1 to the height.
  EXPECT_EQ(fx.TextExtent("Extent"), (TSize{plain.cx + 2, plain.cy + 1}));
  EXPECT_EQ(fx.TextWidth("Extent"), plain.cx + 2) << "width and height follow the override";
  EXPECT_EQ(fx.TextHeight("Extent"), plain.cy + 1);
}

TEST(AATFontEx, AngleTurnsTheTextAndLeavesTheCanvasFontAsItWas) {
  TTextScene drawn(60, 60), expected(60, 60);
  TZoAATFontEx fx(&drawn.Canvas());
  fx.Effect().SetAngle(90);
  const TSize flat = TZoAATFont(&drawn.Canvas()).TextExtent("Up");
  const TSize turned = fx.TextExtent("Up");
  // A quarter turn swaps width and height; a difference of one pixel is allowed for rounding.
  EXPECT_NEAR(turned.cx, flat.cy, 1);
  EXPECT_NEAR(turned.cy, flat.cx, 1);
  fx.TextOut(5, 5, "Up");
  EXPECT_EQ(drawn.Canvas().Font.Escapement, 0);

  // Escapement counts tenths of a degree, so an angle of 90 becomes 900.
  expected.Canvas().Font.Escapement = 900;
  ComposeByHand(expected, aqNormal, "Up", {5, 5}, nullptr, 0, 100);
  EXPECT_TRUE(SameBitmap(expected.bitmap, drawn.bitmap));
}

TEST(AATFontEx, BrushStyleComesBackAfterTheShadow) {
  // Over a solid brush the shadow fills its box; the text then goes over it
  // with a clear brush, and the solid brush is restored.
  TTextScene drawn, expected;
  for (TTextScene* s : {&drawn, &expected}) {
    s->Canvas().Brush.Style = bsSolid;
    s->Canvas().Brush.Color = clWhite;
  }
  TZoAATFontEx fx(&drawn.Canvas());
  fx.Effect().Shadow().SetEnabled(true);
  fx.TextOut(2, 2, "Opaque");
  EXPECT_EQ(drawn.Canvas().Brush.Style, bsSolid);
  // The shadow values here are the defaults: offsets 2, 2 move it from 2, 2 to 4, 4, with blur 80
  // and alpha 70.
  const TShadowByHand shadow{{4, 4}, 80, 70, TColor(4473924)};
  ComposeByHand(expected, aqNormal, "Opaque", {2, 2}, &shadow, 0, 100);
  EXPECT_TRUE(SameBitmap(expected.bitmap, drawn.bitmap));
  // The shadow's box was filled with the brush colour: the background is gone from it.
  const TSize box = TZoAATFont(&drawn.Canvas()).TextExtent("Opaque");
  // Counts the scene's background colour inside the shadow's box, which starts at 4, 4 and has the
  // size of the bare text.
  int background = 0;
  for (int y = 4; y < 4 + box.cy; ++y)
    for (int x = 4; x < 4 + box.cx; ++x) background += drawn.bitmap.PixelColor(x, y) == RGB(0x30, 0x60, 0x90);
  EXPECT_EQ(background, 0);
  EXPECT_EQ(drawn.bitmap.PixelColor(1, 1), RGB(0x30, 0x60, 0x90)) << "outside both boxes";
}

TEST(AATFontEx, NothingHappensWithoutCanvasOrText) {
  TTextScene scene;
  const TTextScene untouched;
  TZoAATFontEx fx(&scene.Canvas());
  fx.Effect().Shadow().SetEnabled(true);
  fx.TextOut(0, 0, "");
  fx.Canvas = nullptr;
  fx.TextOut(0, 0, "Text");
  EXPECT_TRUE(SameBitmap(untouched.bitmap, scene.bitmap));
}

// ---------------------------------------------------------------- fills and transforms

// Red, green / blue, yellow.
void Checker2x2(TBitmap& p) {
  p.SetPixelFormat(pf24bit);
  p.SetSize(2, 2);
  p.SetPixelColor(0, 0, RGB(255, 0, 0));
  p.SetPixelColor(1, 0, RGB(0, 255, 0));
  p.SetPixelColor(0, 1, RGB(0, 0, 255));
  p.SetPixelColor(1, 1, RGB(255, 255, 0));
}

TEST(AATFontEx, FillsAndTransformsInTheirOrder) {
  TBitmap picture;
  Checker2x2(picture);
  struct TCase {
    const char* name;
    std::function<void(TZoAATEffect&)> setup;
    // Given the text mask (already rendered), finish the drawing by hand.
    std::function<void(TZoAATFont&, TCanvas&)> byHand;
  };
  const TCase cases[] = {
      {"gradient",
       [](TZoAATEffect& e) {
         e.Gradual().SetEnabled(true);
         e.Gradual().SetStyle(gsCenterToLR);
         e.Gradual().SetStartColor(clRed);
       },
       [](TZoAATFont& f, TCanvas&) {
         TZoAATGradual g;
         g.SetStyle(gsCenterToLR);
         g.SetStartColor(clRed);
         BuildGradient(f.Blend().Foreground(), f.Mask().Width(), f.Mask().Height(), g);
         f.Blend().BlendForeground(1, 1, f.Mask(), 100);
       }},
      {"gradient with noise at 50 percent",
       [](TZoAATEffect& e) {
         e.Gradual().SetEnabled(true);
         e.SetNoise(40);
         e.SetAlpha(50);
       },
       [](TZoAATFont& f, TCanvas&) {
         BuildGradient(f.Blend().Foreground(), f.Mask().Width(), f.Mask().Height(), TZoAATGradual());
         // Noise goes onto the finished gradient; the opacity of 50 is applied only when the
         // foreground is blended.
         AddNoise(f.Blend().Foreground().View24(), 40, AATRandom());
         f.Blend().BlendForeground(1, 1, f.Mask(), 50);
       }},
      {"noise alone", [](TZoAATEffect& e) { e.SetNoise(60); },
       [](TZoAATFont& f, TCanvas& c) {
         BuildNoise(f.Blend().Foreground(), f.Mask().Width(), f.Mask().Height(), c.Font.Color, 60);
         f.Blend().BlendForeground(1, 1, f.Mask(), 100);
       }},
      {"texture wins over gradient",
       [&](TZoAATEffect& e) {
         e.Gradual().SetEnabled(true);
         e.Texture().SetEnabled(true);
         e.Texture().SetPicture(picture);
       },
       [&](TZoAATFont& f, TCanvas& c) {
         TZoAATTexture t;
         t.SetPicture(picture);
         BuildTexture(f.Blend().Foreground(), f.Mask().Width(), f.Mask().Height(), t, c.Font.Color);
         f.Blend().BlendForeground(1, 1, f.Mask(), 100);
       }},
      {"texture without picture falls through to the font colour",
       [](TZoAATEffect& e) { e.Texture().SetEnabled(true); },
       [](TZoAATFont& f, TCanvas& c) { f.Blend().BlendColor(1, 1, f.Mask(), 100, c.Font.Color); }},
      {"outline, then mirrors",
       [](TZoAATEffect& e) {
         e.SetOutline(true);
         e.SetHorzMirror(true);
         e.SetVertMirror(true);
       },
       [](TZoAATFont& f, TCanvas& c) {
         f.Mask().Outline();
         f.Mask().MirrorHorz();
         f.Mask().MirrorVert();
         f.Blend().BlendColor(1, 1, f.Mask(), 100, c.Font.Color);
       }},
      {"spray before the shadow copy, blur after it",
       [](TZoAATEffect& e) {
         e.SetSpray(2);
         e.SetBlur(50);
         e.Shadow().SetEnabled(true);
         e.Shadow().SetOffsetX(0);
         e.Shadow().SetOffsetY(3);
       },
       [](TZoAATFont& f, TCanvas& c) {
         // Spray comes before the copy, so text and shadow show the same scattered shape; a copy
         // made first would give the shadow an unsprayed one.
         f.Mask().Spray(2);
         TZoAATMask copy(&f);
         copy.Assign(f.Mask());
         copy.Blur(80);
         f.Blend().BlendColor(1, 4, copy, 70, TColor(4473924));
         f.Mask().Blur(50);
         f.Blend().BlendColor(1, 1, f.Mask(), 100, c.Font.Color);
       }},
  };
  for (const TCase& c : cases) {
    TTextScene drawn(60, 24), expected(60, 24);
    for (TTextScene* s : {&drawn, &expected}) s->Canvas().Font.Height = -16;
    TZoAATFontEx fx(&drawn.Canvas());
    c.setup(fx.Effect());
    // Noise and spray use the shared random source. The same seed before each drawing gives both
    // the same sequence, provided that they take their numbers in the same order.
    AATRandom().Seed(2024);
    fx.TextOut(1, 1, "Fill");

    AATRandom().Seed(2024);
    TZoAATFont f(&expected.Canvas());
    f.Mask().RenderText("Fill");
    c.byHand(f, expected.Canvas());
    EXPECT_TRUE(SameBitmap(expected.bitmap, drawn.bitmap)) << c.name;
  }
}

// ---------------------------------------------------------------- texture builder

TEST(AATTextureBuilder, Modes) {
  // F differs from all four picture colours, so a cell the picture leaves uncovered can be told
  // from one it covers.
  const ColorRef R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), Y = RGB(255, 255, 0),
                 F = RGB(9, 9, 9);  // the font colour under the picture
  const struct {
    TTextureMode mode;
    std::vector<std::vector<ColorRef>> rows;
  } cases[] = {
      {tmTiled, {{R, G, R, G, R}, {B, Y, B, Y, B}, {R, G, R, G, R}}},
      {tmCenter, {{F, R, G, F, F}, {F, B, Y, F, F}, {F, F, F, F, F}}},  // at ((5 - 2) div 2, (3 - 2) div 2)
      {tmNormal, {{R, G, F, F, F}, {B, Y, F, F, F}, {F, F, F, F, F}}},
  };
  for (const auto& c : cases) {
    TZoAATTexture t;
    t.SetMode(c.mode);
    TBitmap picture;
    Checker2x2(picture);
    t.SetPicture(picture);
    TBitmap fg;
    // The odd 5 by 3 size cuts the last tile in half and makes the centring round down.
    BuildTexture(fg, 5, 3, t, F);
    ASSERT_EQ(fg.PixelFormat(), pf24bit);
    ASSERT_EQ(fg.Width(), 5);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(fg.PixelColor(x, y), c.rows[y][x]) << "mode " << c.mode << " at " << x << "," << y;
  }
}

TEST(AATTextureBuilder, StretchedCoversAndTransparencyShowsTheFontColour) {
  TZoAATTexture t;
  t.SetMode(tmStretched);
  TBitmap picture;
  Checker2x2(picture);
  t.SetPicture(picture);
  TBitmap fg;
  // The 2 by 2 picture grows three times in width and twice in height. Only the corners are
  // compared, so the test does not fix how colours between them are mixed.
  BuildTexture(fg, 6, 4, t, clBlack);
  EXPECT_EQ(fg.PixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(fg.PixelColor(5, 0), RGB(0, 255, 0));
  EXPECT_EQ(fg.PixelColor(0, 3), RGB(0, 0, 255));
  EXPECT_EQ(fg.PixelColor(5, 3), RGB(255, 255, 0));

  TBitmap keyed;
  Checker2x2(keyed);
  keyed.Transparent = true;
  // Green is the picture's pixel at 1, 0, so the check there must find the font colour, while red
  // at 0, 0 is still drawn.
  keyed.TransparentColor = RGB(0, 255, 0);
  t.SetMode(tmNormal);
  t.SetPicture(keyed);
  BuildTexture(fg, 3, 2, t, RGB(7, 7, 7));
  EXPECT_EQ(fg.PixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(fg.PixelColor(1, 0), RGB(7, 7, 7)) << "the picture's transparent colour is not drawn";
}

}  // namespace
