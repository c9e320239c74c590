// The toolkit at device scale 2: each drawing against what its definition
// gives at that size, worked out here from the rules and the kernels (or,
// for a button, from the picture the artwork draws at that scale), never
// from the scaled drawing itself. Scale 1 is what the other tests check.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "HostControl.h"
#include "RasterArt.h"
#include "TextScene.h"
#include "platform/classlib/PngButton.h"
#include "toolkit/ZoAATFont.h"
#include "toolkit/ZoPanel.h"
#include "toolkit/kernels/ZoAATKernels.h"

namespace {

constexpr ColorRef kParent = 0x00336699;
constexpr ColorRef kFill = 0x00FFFFFF;
constexpr ColorRef kFrame = 0x00E4E4E4;  // flat colour 0xC5C5C5 lightened by 30

// A host painted whole into a bitmap at a scale.
void PaintAtScale(THost& host, int scale, TBitmap& out) {
  out.SetScale(scale);
  out.SetSize(host.Width(), host.Height());
  TCanvas canvas(out.View24(), {0, 0}, host.ClientRect(), scale);
  host.PaintTree(canvas);
}

// ---------------------------------------------------------------- frames

// Every line of a frame is one logical pixel wide: at scale 2 the rounded
// frame's sides are 2 x 2 blocks, and each corner's step (the inner corner
// pixel between one side's end and the next side's start) is the slanted
// line between them: the band a 2 x 2 square sweeps from the side's last
// block to the corner block, one raster pixel a step.
TEST(FrameAtScale, TheRoundedFrameIsItsOneLogicalPixelRuleWithItsCornersAtRasterPixels) {
  THost host(nullptr);
  host.SetBounds(0, 0, 8, 7);
  host.SetColor(kParent);
  TZoPanel panel(nullptr);
  panel.SetParent(&host);
  panel.SetBounds(0, 0, 8, 7);
  panel.SetColor(kFill);
  panel.SetVisualStyle(vsClassic);
  panel.SetFlatColor(0x00C5C5C5);
  panel.SetBorderOuter(fsFlatRounded);
  const TLegend legend{{'p', kParent}, {'c', kFill}, {'e', kFrame}};
  TBitmap two;
  PaintAtScale(host, 2, two);
  // clang-format off
  EXPECT_EQ(ArtOf(DevicePixels(two), legend), Art({
      "ppppeeeeeeeepppp",
      "ppppeeeeeeeepppp",
      "ppeecccccccceepp",
      "peeecccccccceeep",
      "eeecccccccccceee",
      "eeccccccccccccee",
      "eeccccccccccccee",
      "eeccccccccccccee",
      "eeccccccccccccee",
      "eeecccccccccceee",
      "peeecccccccceeep",
      "ppeecccccccceepp",
      "ppppeeeeeeeepppp",
      "ppppeeeeeeeepppp"}));
  // clang-format on
  // The square frame has no steps: its lines are whole blocks.
  panel.SetBorderOuter(fsFlat);
  PaintAtScale(host, 2, two);
  EXPECT_EQ(ArtOf(DevicePixels(two), legend),
            Enlarged({"eeeeeeee", "ecccccce", "ecccccce", "ecccccce", "ecccccce", "ecccccce", "eeeeeeee"}, 2));
}

// ---------------------------------------------------------------- gradient panel

// The gradient is stepped over the raster's rows: 4 logical rows at scale 2
// are 8 steps of the 16.16 rule, from the stop colour at the bottom row.
TEST(GradientAtScale, StepsOverEveryRasterRow) {
  THost host(nullptr);
  host.SetBounds(0, 0, 3, 4);
  TZoPanel panel(nullptr);
  panel.SetParent(&host);
  panel.SetBounds(0, 0, 3, 4);
  panel.SetBorderOuter(fsNone);
  panel.SetVisualStyle(vsGradient);
  panel.SetGradientColorStyle(gcsCustom);
  panel.SetGradientColorStart(clWhite);
  panel.SetGradientColorStop(clBlack);
  TBitmap two;
  PaintAtScale(host, 2, two);
  const int n = 8;
  const int increment = int((255LL * 65536) / n);  // stop 0 towards start 255
  for (int row = 0; row < n; ++row) {
    const int k = n - 1 - row;  // steps counted from the bottom row
    const int grey = (k * increment) >> 16;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(two.PixelColor(x, row), RGB(grey, grey, grey)) << x << ", " << row;
  }
}

// ---------------------------------------------------------------- text engine

// The text tests' canvas (TextScene.h) at scale 2, in the value labels' grey.
struct TScaledText : TTextScene {
  TScaledText(int w, int h, int scale) : TTextScene(w, h, RGB(0x30, 0x60, 0x90), scale) {
    bitmap.Canvas().Font.Color = 0x535353;
  }
};

// At scale 2 the mask is the text rasterised from the font at twice its
// pixel height, over a mask twice the measured size: the engine's own render
// of that font on a plain canvas.
TEST(TextAtScale, TheMaskIsTheFontAtTwiceItsPixelHeight) {
  for (TZoAATQuality q : {aqHigh, aqNormal, aqLow, aqNone}) {
    TScaledText scene(60, 16, 2);
    TZoAATFont font(&scene.bitmap.Canvas());
    font.Mask().SetQuality(q);
    const TSize logical = font.Mask().Measure("255,128,0");
    font.Mask().RenderText("255,128,0");
    ASSERT_EQ(font.Mask().Width(), 2 * logical.cx);
    ASSERT_EQ(font.Mask().Height(), 2 * logical.cy);

    TBitmap plain(10, 10);
    plain.Canvas().Font.Assign(scene.bitmap.Canvas().Font);
    plain.Canvas().Font.Height = -20;
    TZoAATFont reference(&plain.Canvas());
    reference.Mask().SetQuality(q);
    reference.Mask().Render("255,128,0", {2 * logical.cx, 2 * logical.cy}, {0, 0});
    for (int y = 0; y < font.Mask().Height(); ++y)
      for (int x = 0; x < font.Mask().Width(); ++x)
        ASSERT_EQ(font.Mask().Row(y)[x], reference.Mask().Row(y)[x]) << "quality " << q << " at " << x << ", " << y;
  }
}

// Blends a mask onto a raster at raster pixel (x, y), clipped: the blender's
// steps, on plain pixels.
void BlendAt(TBitmap& raster, const TZoAATMask& mask, int x, int y, int k, ColorRef colour) {
  TBitmap work(mask.Width(), mask.Height());
  const TRect area =
      Bounds(x, y, mask.Width(), mask.Height()).Intersect(Bounds(0, 0, raster.DeviceWidth(), raster.DeviceHeight()));
  for (int ry = area.Top; ry < area.Bottom; ++ry)
    for (int rx = area.Left; rx < area.Right; ++rx) work.SetPixelColor(rx - x, ry - y, raster.PixelColor(rx, ry));
  BlendColorMask(work.View24(), mask.View(), k, colour);
  for (int ry = area.Top; ry < area.Bottom; ++ry)
    for (int rx = area.Left; rx < area.Right; ++rx) raster.SetPixelColor(rx, ry, work.PixelColor(rx - x, ry - y));
}

// The picker's value label look at scale 2: the shadow mask blurred over a
// 9 x 9 square (the 5 x 5 of scale 1, twice as wide), both offsets two raster
// pixels, the text blurred over 9 x 9 too.
TEST(TextAtScale, ShadowAndBlurKeepTheirShareOfTheGlyphs) {
  TScaledText scene(60, 16, 2);
  TZoAATFontEx fx(&scene.bitmap.Canvas());
  SetValueLabelLook(fx);
  TBitmap expected;
  expected.Assign(scene.bitmap);
  fx.TextOut(3, 2, "255,128,0");

  // The reference from the kernels: the mask of the font at 20 pixels.
  const TSize logical = fx.Mask().Measure("255,128,0");  // the bare text, without the shadow's pixel
  TBitmap plain(10, 10);
  plain.Canvas().Font.Assign(scene.bitmap.Canvas().Font);
  plain.Canvas().Font.Height = -20;
  TZoAATFont big(&plain.Canvas());
  big.Mask().SetQuality(aqHigh);
  big.Mask().Render("255,128,0", {2 * logical.cx, 2 * logical.cy}, {0, 0});
  TZoAATMask shadow(&big);
  shadow.Assign(big.Mask());
  BlurMask(shadow.View(), 90, 4);
  BlendAt(expected, shadow, 2 * (3 + 1), 2 * (2 + 1), BlendFactor(85), ColorToRGB(clSilver));
  BlurMask(big.Mask().View(), 1, 4);
  BlendAt(expected, big.Mask(), 2 * 3, 2 * 2, BlendFactor(100), 0x535353);

  int differing = 0;
  for (int y = 0; y < expected.DeviceHeight(); ++y)
    for (int x = 0; x < expected.DeviceWidth(); ++x)
      differing += expected.PixelColor(x, y) != scene.bitmap.PixelColor(x, y);
  EXPECT_EQ(differing, 0);
}

// ---------------------------------------------------------------- buttons

// A button at scale 2 shows the picture the artwork draws at 2, pixel for
// pixel (title buttons are opaque).
TEST(ButtonAtScale, ShowsThePictureDrawnAtThatScale) {
  THost host(nullptr);
  host.SetBounds(0, 0, 21, 13);
  TPNGButton button(nullptr);
  button.SetParent(&host);
  button.SetBounds(0, 0, 21, 13);
  TPngImage normal;
  ASSERT_TRUE(normal.LoadFromFile(":/picker/btn_close_normal.png"));
  button.SetImageNormal(normal);
  TBitmap two;
  PaintAtScale(host, 2, two);
  QImage drawn(":/picker/btn_close_normal@2x.png");
  ASSERT_EQ(drawn.size(), QSize(42, 26));
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 42; ++x) {
      const QRgb p = drawn.pixel(x, y);
      ASSERT_EQ(two.PixelColor(x, y), RGB(qRed(p), qGreen(p), qBlue(p))) << x << ", " << y;
    }
}

}  // namespace
