// A text drawn before comes with the masks kept for it (ZoAATTextCache.h).
// Whatever changed since, the drawing is the one made with nothing kept:
// a cache that found the old masks for a new text, font, quality or effect
// would leave a stale picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TextScene.h"
#include "toolkit/ZoAATTextCache.h"

namespace {

struct TSetting {
  std::string text = "121,121,121";
  std::function<void(TZoAATFontEx&, TCanvas&)> change;  // applied over the value label's look
};

// The picker's value label look on a background that varies, so every blend shows.
void Draw(TTextScene& scene, const TSetting& s) {
  TCanvas& c = scene.Canvas();
  for (int x = 0; x < scene.bitmap.Width(); ++x) {
    c.Brush.Style = bsSolid;
    c.Brush.Color = RGB(0x20 + 2 * x, 0x90 - x, 0x40 + (x % 7) * 9);
    c.FillRect(Bounds(x, 0, 1, scene.bitmap.Height()));
  }
  c.Brush.Style = bsClear;
  c.Font.Color = 0x535353;
  TZoAATFontEx fx(&c);
  SetValueLabelLook(fx);
  if (s.change) s.change(fx, c);
  fx.TextOut(4, 5, s.text);
}

TEST(AATTextCache, EveryChangeDrawsAsIfNothingWereKept) {
  using F = TZoAATFontEx;
  // clang-format off
  const std::vector<std::pair<const char*, TSetting>> changes = {
      {"another text",         {"121,121,122", {}}},
      {"a longer text",        {"121,121,1210", {}}},
      {"font colour",          {"121,121,121", [](F&, TCanvas& c) { c.Font.Color = RGB(0x33, 0x66, 0xAA); }}},
      {"font height",          {"121,121,121", [](F&, TCanvas& c) { c.Font.Height = -11; }}},
      {"typeface",             {"121,121,121", [](F&, TCanvas& c) { c.Font.Name = "Liberation Serif"; }}},
      {"bold",                 {"121,121,121", [](F&, TCanvas& c) { c.Font.Style = fsBold; }}},
      {"unsmoothed font",      {"121,121,121", [](F&, TCanvas& c) { c.Font.Quality = fqNonAntialiased; }}},
      {"mask quality",         {"121,121,121", [](F& f, TCanvas&) { f.Mask().SetQuality(aqNormal); }}},
      {"text blur",            {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetBlur(40); }}},
      {"text opacity",         {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetAlpha(60); }}},
      {"angle",                {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetAngle(15); }}},
      {"outline",              {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetOutline(true); }}},
      {"mirrored across",      {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetHorzMirror(true); }}},
      {"mirrored down",        {"121,121,121", [](F& f, TCanvas&) { f.Effect().SetVertMirror(true); }}},
      {"gradient fill",        {"121,121,121", [](F& f, TCanvas&) { f.Effect().Gradual().SetEnabled(true); }}},
      {"shadow blur",          {"121,121,121", [](F& f, TCanvas&) { f.Effect().Shadow().SetBlur(30); }}},
      {"shadow colour",        {"121,121,121", [](F& f, TCanvas&) { f.Effect().Shadow().SetColor(clRed); }}},
      {"shadow opacity",       {"121,121,121", [](F& f, TCanvas&) { f.Effect().Shadow().SetAlpha(40); }}},
      {"shadow offsets",       {"121,121,121", [](F& f, TCanvas&) { f.Effect().Shadow().SetOffsetX(-2); }}},
      {"no shadow",            {"121,121,121", [](F& f, TCanvas&) { f.Effect().Shadow().SetEnabled(false); }}},
      {"opaque background",    {"121,121,121", [](F&, TCanvas& c) { c.Brush.Style = bsSolid; c.Brush.Color = clWhite; }}},
  };
  // clang-format on
  TTextScene first(90, 30);
  for (const auto& [name, setting] : changes) {
    // The value label as it was, kept; then the change.
    AATTextCache().Clear();
    Draw(first, {});
    const std::size_t kept = AATTextCache().Count();
    TTextScene drawn(90, 30), fresh(90, 30);
    Draw(drawn, setting);
    AATTextCache().Clear();
    Draw(fresh, setting);
    EXPECT_TRUE(SameBitmap(fresh.bitmap, drawn.bitmap)) << name;
    EXPECT_GT(CountDiffering(first.bitmap, drawn.bitmap), 0) << name << " changes the picture";
    EXPECT_EQ(kept, 1u) << name;
  }
}

// The same text, font and effect on a canvas of device scale 2 is another
// drawing: twice the raster pixels, the font at twice its pixel height.
TEST(AATTextCache, ADrawingAtAnotherScaleIsNotTheKeptOne) {
  for (const auto& [first, then] : {std::pair{1, 2}, std::pair{2, 1}}) {
    SCOPED_TRACE(then);
    AATTextCache().Clear();
    TTextScene kept(90, 30);
    kept.bitmap.SetScale(first);
    Draw(kept, {});
    TTextScene drawn(90, 30), fresh(90, 30);
    drawn.bitmap.SetScale(then);
    fresh.bitmap.SetScale(then);
    Draw(drawn, {});
    EXPECT_EQ(AATTextCache().Count(), 2u) << "kept apart by scale";
    AATTextCache().Clear();
    Draw(fresh, {});
    int differing = 0;  // every raster pixel
    for (int y = 0; y < fresh.bitmap.DeviceHeight(); ++y)
      differing += std::memcmp(fresh.bitmap.ScanLine(y), drawn.bitmap.ScanLine(y), std::size_t(fresh.bitmap.Stride()));
    EXPECT_EQ(differing, 0);
  }
}

TEST(AATTextCache, ATextThatComesBackIsNotRasterisedAgain) {
  AATTextCache().Clear();
  TTextScene a(90, 30), b(90, 30), c(90, 30);
  Draw(a, {});
  Draw(b, {"122,121,121", {}});
  EXPECT_EQ(AATTextCache().Count(), 2u);
  Draw(c, {});
  EXPECT_EQ(AATTextCache().Count(), 2u) << "found, not kept twice";
  EXPECT_TRUE(SameBitmap(a.bitmap, c.bitmap));
  // A sprayed text scatters afresh each time: never kept.
  Draw(c, {"121,121,121", [](TZoAATFontEx& f, TCanvas&) { f.Effect().SetSpray(20); }});
  EXPECT_EQ(AATTextCache().Count(), 2u);
}

TEST(AATTextCache, KeepsWithinItsBudget) {
  AATTextCache().Clear();
  TTextScene scene(90, 30);
  for (int i = 0; i < 4000 && AATTextCache().Bytes() < kTextCacheBudget / 2; ++i)
    Draw(scene, {std::to_string(i) + "," + std::to_string(i * 7) + "," + std::to_string(i * 13), {}});
  EXPECT_GE(AATTextCache().Bytes(), kTextCacheBudget / 2) << "filled";
  for (int i = 0; i < 4000; ++i) {
    Draw(scene, {std::to_string(i) + " x " + std::to_string(i * 3), {}});
    ASSERT_LE(AATTextCache().Bytes(), kTextCacheBudget);
  }
}

}  // namespace
