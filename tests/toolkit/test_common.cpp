// The toolkit's common services: lightness arithmetic, edge primitives,
// theme colours, the small window helpers, the frame controller, the
// settings location and the obsolete-property readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "RasterArt.h"
#include "TempFolder.h"
#include "platform/classlib/TypInfo.h"
#include "toolkit/ZoCommon.h"

namespace {

// ---------------------------------------------------------------- HSL

// The classic formulas in long double, the independent reference. Returns
// false when a value lies so near a rounding tie that the floating result
// could go either way.
bool RoundRef(long double v, int& out) {
  long double f = std::floor(v);
  // A value such as 2.5 is refused, since an error in the last digits could turn it into 2 or 3.
  // Anything further than 1e-9 from a half has one clear answer.
  if (std::fabs(v - f - 0.5L) < 1e-9L) return false;
  out = int(std::lround(v));
  return true;
}

// Scales hue, saturation and lightness to 0 to 240 and returns false, leaving out unchanged, when
// one of the three is too near a tie to judge.
bool ReferenceHsl(int R, int G, int B, THsl& out) {
  long double r = R / 255.0L, g = G / 255.0L, b = B / 255.0L;
  long double mx = std::max(std::max(r, g), b), mn = std::min(std::min(r, g), b);
  long double l = (mx + mn) / 2, s = 0, h = 0;
  // A grey has no spread between its channels. It keeps hue and saturation 0, which also avoids
  // dividing by zero.
  if (mx != mn) {
    long double d = mx - mn;
    // Above half lightness the divisor shrinks towards white, which keeps the saturation within 0
    // to 1.
    s = l < 0.5L ? d / (mx + mn) : d / (2 - mx - mn);
    // Red is tested before green and green before blue, so when two channels share the maximum the
    // earlier one decides the formula.
    if (r == mx)
      h = (g - b) / d;
    else if (g == mx)
      h = (b - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h /= 6;
    // A red with more blue than green comes out negative and wraps round. (255, 0, 1) gives
    // -1/1530, which becomes 0.9993 and scales to 240.
    if (h < 0) h += 1;
  }
  int hh, ss, ll;
  if (!RoundRef(h * 240, hh) || !RoundRef(s * 240, ss) || !RoundRef(l * 240, ll)) return false;
  out = {std::uint8_t(hh), std::uint8_t(ss), std::uint8_t(ll)};
  return true;
}

// Takes any byte triple, also values beyond the usual scale. Hue is divided by 239 but saturation
// and lightness by 240, so a hue of 239 already closes the circle.
bool ReferenceRgb(int H, int S, int L, ColorRef& out) {
  long double h = H / 239.0L, s = S / 240.0L, l = L / 240.0L;
  long double m2 = (L < 120) ? l * (1 + s) : l + s - l * s;
  // Lightness 0 ends here as black, which also keeps the division by m2 further down away from
  // zero.
  if (m2 <= 0) {
    out = 0;
    return true;
  }
  long double m1 = 2 * l - m2;
  // A hue of 255 gives 6 * 255 / 239 = 6.4 and so sextant 6, which the default branch treats like
  // sextant 0.
  int sextant = int(6 * h);
  long double f = 6 * h - sextant;
  long double v = m2 * ((m2 - m1) / m2) * f;
  long double mid1 = m1 + v, mid2 = m2 - v;
  long double c[3];
  switch (sextant) {
    case 1: c[0] = mid2, c[1] = m2, c[2] = m1; break;
    case 2: c[0] = m1, c[1] = m2, c[2] = mid1; break;
    case 3: c[0] = m1, c[1] = mid2, c[2] = m2; break;
    case 4: c[0] = mid1, c[1] = m1, c[2] = m2; break;
    case 5: c[0] = m2, c[1] = m1, c[2] = mid2; break;
    default: c[0] = m2, c[1] = mid1, c[2] = m1; break;
  }
  int ch[3];
  // Saturation or lightness above 240 can push a channel outside 0 to 1, so each is clamped before
  // it is scaled to a byte.
  for (int i = 0; i < 3; ++i)
    if (!RoundRef(std::clamp(c[i], 0.0L, 1.0L) * 255, ch[i])) return false;
  out = RGB(ch[0], ch[1], ch[2]);
  return true;
}

TEST(HslFromColor, MatchesTheRealNumberFormulasOnEveryColour) {
  int compared = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        THsl ref;
        // Colours whose reference lies on a tie are left out instead of being given a tolerance;
        // the others must match exactly.
        if (!ReferenceHsl(r, g, b, ref)) continue;
        ++compared;
        THsl got = HslFromColor(RGB(r, g, b));
        if (got != ref) {
          ADD_FAILURE() << "rgb " << r << "," << g << "," << b << ": got " << int(got.Hue) << "," << int(got.Saturation)
                        << "," << int(got.Lightness) << " want " << int(ref.Hue) << "," << int(ref.Saturation) << ","
                        << int(ref.Lightness);
          // Stops at the first mismatch, since a wrong formula would otherwise report millions of
          // failures.
          return;
        }
      }
  // There are 256 * 256 * 256 = 16777216 colours. The lower bound makes sure that the skipped ties
  // stay a small share and the comparison is not hollow.
  EXPECT_GT(compared, 16000000);
}

TEST(ColorFromHsl, MatchesTheRealNumberFormulasOnEveryTriple) {
  int compared = 0;
  for (int h = 0; h < 256; ++h)
    for (int s = 0; s < 256; ++s)
      for (int l = 0; l < 256; ++l) {
        ColorRef ref;
        // Ties are skipped here too, and out-of-scale bytes such as hue 250 or lightness 255 take
        // part like any other.
        if (!ReferenceRgb(h, s, l, ref)) continue;
        ++compared;
        TColor got = ColorFromHsl(std::uint8_t(h), std::uint8_t(s), std::uint8_t(l));
        if (got != ref) {
          ADD_FAILURE() << "hsl " << h << "," << s << "," << l << std::hex << ": got " << got << " want " << ref;
          return;
        }
      }
  EXPECT_GT(compared, 16000000);
}

// Expected values worked out by hand (exact fractions).
TEST(HslFromColor, WorkedValues) {
  // 197 / 255 * 240 = 185.4, so lightness 185; a grey has hue and saturation 0.
  EXPECT_EQ(HslFromColor(0x00C5C5C5), (THsl{0, 0, 185}));
  // (255, 0, 1): a red with a trace of blue wraps to hue 240.
  EXPECT_EQ(HslFromColor(RGB(255, 0, 1)), (THsl{240, 240, 120}));
  // A hue of exactly 0.5 and 1.5: halves go to the even neighbour.
  EXPECT_EQ(HslFromColor(RGB(80, 1, 0)).Hue, 0);
  // With red as the maximum the hue is 40 * 3 / 80 = 1.5, which goes up to 2, while 40 * 1 / 80 =
  // 0.5 above goes down to 0.
  EXPECT_EQ(HslFromColor(RGB(80, 3, 0)).Hue, 2);
  // System colours are resolved first: button face (212, 208, 200).
  EXPECT_EQ(HslFromColor(clBtnFace), (THsl{27, 29, 194}));
}

TEST(ColorFromHsl, HueAboveTheLastSextantReadsAsRed) {
  // 240 / 239 falls into sextant 6, drawn like sextant 0: g = 255 * 6/239.
  EXPECT_EQ(ColorFromHsl(240, 240, 120), RGB(255, 6, 0));
  EXPECT_EQ(ColorFromHsl(0, 0, 0), clBlack);
  EXPECT_EQ(ColorFromHsl(0, 0, 255), clWhite);  // lightness above 240 is cut to full
}

TEST(Lightness, ShiftingAGreyBy30) {
  // Grey 197 has lightness 185; 215 / 240 * 255 = 228.4 gives grey 228.
  EXPECT_EQ(ShiftLightness(0x00C5C5C5, 30), 0x00E4E4E4u);
  // 185 - 50 = 135, and 135 / 240 * 255 = 143.4 gives grey 143, which is 0x8F.
  EXPECT_EQ(ShiftLightness(0x00C5C5C5, -50), 0x008F8F8Fu);
  // 185 + 40 = 225 gives 239.1, so grey 239 or 0xEF.
  EXPECT_EQ(LightenByLightness(0x00C5C5C5, 40), 0x00EFEFEFu);
  // 185 - 100 = 85 gives 90.3, so grey 90 or 0x5A.
  EXPECT_EQ(DarkenByLightness(0x00C5C5C5, 100), 0x005A5A5Au);
}

TEST(Lightness, ZeroShiftKeepsASystemColour) {
  // The result is the system colour value itself, not its resolved RGB, so it still follows the
  // system table.
  EXPECT_EQ(ShiftLightness(clBtnShadow, 0), clBtnShadow);
  // A real lighten or darken by 0 goes through the arithmetic and gives RGB.
  EXPECT_EQ(LightenByLightness(clBtnShadow, 0), 0x00808080u);
}

TEST(Lightness, ExtremesStayPut) {
  // The lightness is held at its limits instead of wrapping, even for the largest allowed amount
  // of 255.
  for (int a : {1, 30, 100, 255}) {
    EXPECT_EQ(LightenByLightness(clWhite, a), clWhite) << a;
    EXPECT_EQ(DarkenByLightness(clBlack, a), clBlack) << a;
  }
  EXPECT_EQ(DarkenByLightness(clWhite, 255), clBlack);
}

TEST(Lightness, AmountsOutsideTheirRangeAreRangeErrors) {
  // Lighten and darken accept 0 to 255, and the values tested are the nearest ones outside.
  // ShiftLightness carries the direction in the sign and so accepts -255 to 255.
  EXPECT_THROW(LightenByLightness(clRed, 256), ERangeError);
  EXPECT_THROW(LightenByLightness(clRed, -1), ERangeError);
  EXPECT_THROW(DarkenByLightness(clRed, 256), ERangeError);
  EXPECT_THROW(DarkenByLightness(clRed, -1), ERangeError);
  EXPECT_THROW(ShiftLightness(clRed, 256), ERangeError);
  EXPECT_THROW(ShiftLightness(clRed, -256), ERangeError);
  EXPECT_NO_THROW(ShiftLightness(clRed, -255));
  EXPECT_NO_THROW(ShiftLightness(clRed, 255));
  try {
    ShiftLightness(clRed, 300);
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

// ---------------------------------------------------------------- edges

constexpr ColorRef kBack = 0x00102030;
// A ColorRef holds red in its lowest byte and blue in its third, so this is pure red and the next
// one pure blue.
constexpr ColorRef kA = 0x000000FF;
constexpr ColorRef kB = 0x00FF0000;
// Turns pixels into letters so that a bitmap can be compared with a drawing in text.
const TLegend kAB{{'.', kBack}, {'a', kA}, {'b', kB}};

// The bitmap is filled with a colour that no edge uses, so a dot in the art means that the drawing
// left the pixel alone.
struct TSurface {
  TBitmap bitmap;
  TSurface(int w, int h) : bitmap(w, h) { FillRaster(bitmap, kBack); }
  TCanvas& Canvas() { return bitmap.Canvas(); }
};

TEST(DrawEdgeLines, LowerRightColourTakesTheOpenCorners) {
  TSurface s(5, 4);
  // The returned rectangle is what remains inside the lines, ready to be passed on for the next
  // inner line.
  TRect inside = DrawEdgeLines(s.Canvas(), {0, 0, 5, 4}, kA, kB, kAllSides);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, kAB), Art({"aaaab",
                                       "a...b",
                                       "a...b",
                                       "bbbbb"}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{1, 1, 4, 3}));
}

TEST(DrawEdgeLines, SidesAndNoneColours) {
  TSurface s(5, 4);
  // Only the chosen sides move the returned rectangle inwards: left goes from 0 to 1 and bottom
  // from 4 to 3, while top and right stay.
  TRect inside = DrawEdgeLines(s.Canvas(), {0, 0, 5, 4}, kA, kB, SideBit(sdLeft) | SideBit(sdBottom));
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, kAB), Art({"a....",
                                       "a....",
                                       "a....",
                                       "bbbbb"}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{1, 0, 5, 3}));

  TSurface none(5, 4);
  // clNone paints nothing, but the sides still take up their pixel, so the inner rectangle shrinks
  // as it does with real colours.
  inside = DrawEdgeLines(none.Canvas(), {0, 0, 5, 4}, clNone, clNone, kAllSides);
  EXPECT_EQ(ArtOf(none.bitmap, kAB), Art({".....", ".....", ".....", "....."}));
  EXPECT_EQ(inside, (TRect{1, 1, 4, 3}));

  TSurface empty(5, 4);
  // Without sides nothing is painted and the rectangle comes back unchanged, even though both
  // colours are real.
  inside = DrawEdgeLines(empty.Canvas(), {0, 0, 5, 4}, kA, kB, kNoSides);
  EXPECT_EQ(ArtOf(empty.bitmap, kAB), Art({".....", ".....", ".....", "....."}));
  EXPECT_EQ(inside, (TRect{0, 0, 5, 4}));
}

TEST(DrawEdgeBands, NestsCountLines) {
  TSurface s(6, 6);
  // Each line is drawn in the rectangle left by the one before: {0, 0, 6, 6} leaves {1, 1, 5, 5},
  // and that leaves {2, 2, 4, 4}.
  TRect inside = DrawEdgeBands(s.Canvas(), {0, 0, 6, 6}, kA, kB, 2, kAllSides);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, kAB), Art({"aaaaab",
                                       "aaaabb",
                                       "aa..bb",
                                       "aa..bb",
                                       "abbbbb",
                                       "bbbbbb"}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{2, 2, 4, 4}));
}

// System colours of the fixed table: shadow 0x808080, highlight white.
const TLegend kSystem{{'.', kBack},      {'s', 0x00808080}, {'h', 0x00FFFFFF},
                      {'d', 0x00404040}, {'l', 0x00C8D0D4}, {'t', 0x00000000}};

TEST(DrawStyledBorder, GrooveIsEtched) {
  TSurface s(6, 5);
  // The outer line is shadow at the upper left and highlight at the lower right, and the inner
  // line has the two swapped.
  TRect inside = DrawStyledBorder(s.Canvas(), {0, 0, 6, 5}, fsGroove, kAllSides);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, kSystem), Art({"sssssh",
                                           "shhhsh",
                                           "sh..sh",
                                           "sssssh",
                                           "hhhhhh"}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{2, 2, 4, 3}));
}

TEST(DrawStyledBorder, GrooveOnTheTopAloneClosesItsEnds) {
  TSurface s(6, 3);
  // With no left or right side to meet, both lines run the full width, so there is no corner in
  // the other colour.
  DrawStyledBorder(s.Canvas(), {0, 0, 6, 3}, fsGroove, SideBit(sdTop));
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, kSystem), Art({"ssssss",
                                           "hhhhhh",
                                           "......"}));
  // clang-format on
}

TEST(DrawStyledBorder, LineStylesInTheirSystemColours) {
  // Each style is drawn on 5 by 5 pixels. A style of two lines leaves one background pixel in the
  // middle, a style of one line leaves 3 by 3, and fsNone leaves all of it.
  struct TCase {
    TFrameStyle style;
    std::vector<std::string> art;
  } cases[] = {
      {fsRaised, {"lllld", "lhhsd", "lh.sd", "lsssd", "ddddd"}},
      {fsLowered, {"ssssh", "sddlh", "sd.lh", "slllh", "hhhhh"}},
      {fsButtonDown, {"ttttt", "tssst", "ts.st", "tssst", "ttttt"}},
      {fsButtonUp, {"hhhhd", "hllsd", "hl.sd", "hsssd", "ddddd"}},
      {fsFlat, {"ddddd", "d...d", "d...d", "d...d", "ddddd"}},
      {fsFlatBold, {"sssss", "sssss", "ss.ss", "sssss", "sssss"}},
      {fsPopup, {"hhhhs", "h...s", "h...s", "h...s", "sssss"}},
      {fsNone, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const TCase& c : cases) {
    TSurface s(5, 5);
    DrawStyledBorder(s.Canvas(), {0, 0, 5, 5}, c.style, kAllSides);
    EXPECT_EQ(ArtOf(s.bitmap, kSystem), Art(c.art)) << "style " << c.style;
  }
}

TEST(DrawTintedBorder, ColoursComeFromTheBaseByLightness) {
  // Base grey 197 (lightness 185): L(50) 250, L(100) 255, D(50) 143, D(100) 90.
  const TLegend legend{{'.', kBack}, {'5', 0x00FAFAFA}, {'W', 0x00FFFFFF}, {'d', 0x008F8F8F}, {'D', 0x005A5A5A}};
  TSurface s(5, 5);
  // The layout is that of fsRaised in system colours, with other shades. L(50) is 185 + 50 = 235,
  // which gives 249.7 and so 250; L(100) would be 285 and is held at 240, which is white.
  TRect inside = DrawTintedBorder(s.Canvas(), {0, 0, 5, 5}, 0x00C5C5C5, kAllSides, fsRaised);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, legend), Art({"5555D",
                                          "5WWdD",
                                          "5W.dD",
                                          "5dddD",
                                          "DDDDD"}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{2, 2, 3, 3}));
}

TEST(DrawRoundedFlatFrame, CutsTheCornersOfSidesThatMeet) {
  const TLegend legend{{'.', kBack}, {'f', kA}};
  TSurface s(6, 5);
  // The line is one pixel thick but the inside shrinks by two on each side, which keeps content
  // clear of the pixels set diagonally in the corners.
  TRect inside = DrawRoundedFlatFrame(s.Canvas(), {0, 0, 6, 5}, kA, kAllSides);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, legend), Art({"..ff..",
                                          ".f..f.",
                                          "f....f",
                                          ".f..f.",
                                          "..ff.."}));
  // clang-format on
  EXPECT_EQ(inside, (TRect{2, 2, 4, 3}));

  // Without the top, the sides run to the top edge and no upper corner is set.
  TSurface open(6, 5);
  // A corner is cut only where both of its sides are drawn, so here only the lower two are.
  DrawRoundedFlatFrame(open.Canvas(), {0, 0, 6, 5}, kA, kAllSides & ~SideBit(sdTop));
  // clang-format off
  EXPECT_EQ(ArtOf(open.bitmap, legend), Art({"f....f",
                                             "f....f",
                                             "f....f",
                                             ".f..f.",
                                             "..ff.."}));
  // clang-format on
}

TEST(DrawControlFrame, BandOnAllSidesFrameOnlyOnTheChosenOnes) {
  const TLegend legend{{'.', kBack}, {'w', clWhite}, {'f', kA}};
  TSurface s(6, 5);
  // A band two pixels wide in the control's colour goes round all sides, and the frame colour then
  // covers its outer line on the one chosen side.
  DrawControlFrame(s.Canvas(), 6, 5, fsFlat, clWhite, kA, SideBit(sdTop), false);
  // clang-format off
  EXPECT_EQ(ArtOf(s.bitmap, legend), Art({"ffffff",
                                          "wwwwww",
                                          "ww..ww",
                                          "wwwwww",
                                          "wwwwww"}));
  // clang-format on
}

TEST(DrawControlFrame, StyleColoursBySystemOrTint) {
  // fsFlatBold: two lines of the frame colour; the band is skipped.
  const TLegend legend{{'.', kBack}, {'f', kA}, {'s', 0x00808080}, {'h', 0x00FFFFFF}, {'d', 0x008F8F8F}};
  TSurface bold(5, 5);
  // The frame colour fills both lines, so clWindow appears nowhere in the expected art.
  DrawControlFrame(bold.Canvas(), 5, 5, fsFlatBold, clWindow, kA, kAllSides, true);
  EXPECT_EQ(ArtOf(bold.bitmap, legend), Art({"fffff", "fffff", "ff.ff", "fffff", "fffff"}));
  // Another style on clWindow: the fixed system colours.
  TSurface styled(4, 4);
  DrawControlFrame(styled.Canvas(), 4, 4, fsStatus, clWindow, kA, kAllSides, true);
  EXPECT_EQ(ArtOf(styled.bitmap, legend), Art({"sssh", "s..h", "s..h", "hhhh"}));
  // On any other control colour: tinted from it (D(50) and L(100) of grey 197).
  TSurface tinted(4, 4);
  // Grey 197 is not clWindow, so the shades are derived from it: 143 for the upper left and white
  // for the lower right.
  DrawControlFrame(tinted.Canvas(), 4, 4, fsStatus, 0x00C5C5C5, kA, kAllSides, true);
  EXPECT_EQ(ArtOf(tinted.bitmap, legend), Art({"dddh", "d..h", "d..h", "hhhh"}));
}

// ---------------------------------------------------------------- theme

TEST(ThemeScheme, NamesAndThisPlatform) {
  // Scheme names give 1 or 2 for these two, and everything else tried here, the empty name
  // included, gives 0.
  EXPECT_EQ(ThemeColorSchemeFromName("homestead"), 1);
  EXPECT_EQ(ThemeColorSchemeFromName("Metallic"), 2);
  EXPECT_EQ(ThemeColorSchemeFromName("NormalColor"), 0);
  EXPECT_EQ(ThemeColorSchemeFromName(""), 0);
  // Reading the scheme afresh and asking for the current one have to agree; both give 0 on this
  // platform.
  EXPECT_EQ(ReadThemeColorScheme(), 0);
  EXPECT_EQ(ThemeColorScheme(), 0);
  EXPECT_FALSE(ThemesEnabled());
}

TEST(ThemeScheme, GradientAndFrameColours) {
  // Themes off (this platform): window white to button face darkened by 10
  // (lightness 194 -> 184 gives 203, 198, 188), frame = shadow lightened by 30.
  const TGradientColors system{clWindow, RGB(203, 198, 188)};
  EXPECT_EQ(SchemeGradientColors(gcsSystem), system);
  EXPECT_EQ(SchemeGradientColors(gcsMSOffice), system);
  // The shadow grey 128 has lightness 120. Raised by 30 it is 150, and 150 / 240 * 255 = 159.4
  // gives 159 or 0x9F.
  EXPECT_EQ(SchemeFrameColor(gcsMSOffice), 0x009F9F9Fu);
  // The office table applies only with themes on.
  EXPECT_EQ(SchemeGradientColors(gcsMSOffice, true, 0), (TGradientColors{0x00FFEFE3, 0x00EABB99}));
  // The last two arguments replace the platform's theme state and scheme number, which lets the
  // office table be tested where themes are off.
  EXPECT_EQ(SchemeGradientColors(gcsMSOffice, true, 1), (TGradientColors{0x00EDFFFF, 0x0092C7B8}));
  EXPECT_EQ(SchemeGradientColors(gcsMSOffice, true, 2), (TGradientColors{0x00FFF9F9, 0x00D0BCBD}));
  // The system scheme ignores the theme state and gives the same pair as with themes off.
  EXPECT_EQ(SchemeGradientColors(gcsSystem, true, 1), system);
  EXPECT_EQ(SchemeFrameColor(gcsMSOffice, true, 0), 0x00BF7F57u);
  EXPECT_EQ(SchemeFrameColor(gcsMSOffice, true, 1), 0x0077A17Fu);
  EXPECT_EQ(SchemeFrameColor(gcsMSOffice, true, 2), 0x00B19F9Fu);
  // Scheme 3 has no entry in the table. The fallback is the system colour value itself, without
  // the lightening that the system scheme applies.
  EXPECT_EQ(SchemeFrameColor(gcsMSOffice, true, 3), clBtnShadow);
  EXPECT_EQ(SchemeFrameColor(gcsSystem, true, 0), 0x009F9F9Fu);
}

// ---------------------------------------------------------------- small helpers

TEST(CreateRotatedFont, CopiesTheFontAndTurnsIt) {
  TFont f;
  f.Name = "Verdana";
  f.Height = -11;
  f.Style = fsBold | fsUnderline;
  // The angle is given in degrees and stored as an escapement in tenths of a degree, so 90 becomes
  // 900.
  auto r = CreateRotatedFont(f, 90);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Name, "Verdana");
  EXPECT_EQ(r->Height, -11);
  EXPECT_EQ(r->Style, fsBold | fsUnderline);
  EXPECT_EQ(r->Escapement, 900);
}

TEST(OldPropReader, ConsumesEachKindOfValue) {
  // Holds three values in a row: a boolean, an identifier, and a list of two items closed by
  // vaNull. The readers must be called in this order, since each takes up the stream where the one
  // before stopped.
  TReader r({{vaTrue, ""}, {vaIdent, "fsFlat"}, {vaList, ""}, {vaString, "a"}, {vaIdent, "sdTop"}, {vaNull, ""}});
  TZoOldPropReader::ReadBoolean(r);
  TZoOldPropReader::ReadIdent(r);
  TZoOldPropReader::ReadStrings(r);
  // Reaching the end shows that ReadStrings also took the closing vaNull. A reader that stopped
  // short would leave the stream misplaced for the next property.
  EXPECT_TRUE(r.AtEnd());
  TReader wrong({{vaIdent, "x"}});
  EXPECT_THROW(TZoOldPropReader::ReadBoolean(wrong), EReadError);
}

TEST(RegIniFile, DefaultsAndModified) {
  TZoRegIniFile reg(nullptr);
  EXPECT_EQ(reg.PathType(), ptIniFile);
  EXPECT_EQ(reg.RegKey(), hkeyCurrentUser);
  EXPECT_EQ(reg.RegAccess(), 512);
  EXPECT_FALSE(reg.Modified());
  // Setting the value it already has does not count as a change.
  reg.SetRegKey(hkeyCurrentUser);
  EXPECT_FALSE(reg.Modified());
  reg.SetPath("Software\\Korvane");
  EXPECT_TRUE(reg.Modified());
  // Clears the flag first so that the next check can only succeed through SetRegAccess.
  reg.ClearModified();
  reg.SetRegAccess(RegAccessBit(keyRead) | RegAccessBit(keyWrite));
  EXPECT_TRUE(reg.Modified());
}

TEST(RegIniFile, OpensTheCurrentUsersStoreOnly) {
  // The per-user store lives under XDG_CONFIG_HOME: point it at a fresh folder.
  const TTempFolder folder("zoregini");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copies the text at once, because the pointer from getenv may no longer be valid after setenv.
  // Later the pointer serves only to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
  TZoRegIniFile reg(nullptr);
  reg.SetPath("Software\\Korvane\\Test");
  EXPECT_EQ(reg.CreateIniFile(), nullptr);  // ptIniFile: no INI-file store on this platform
  reg.SetPathType(ptRegistry);
  {
    // The inner block ends the first store's life before the second is opened, so the value read
    // back has to come from what was saved.
    auto store = reg.CreateIniFile();
    ASSERT_NE(store, nullptr);
    store->WriteInteger("Main", "Left", 7);
    store->UpdateFile();
  }
  auto again = reg.CreateIniFile();
  ASSERT_NE(again, nullptr);
  // The default is 0, so 7 proves that the value was found in the reopened store.
  EXPECT_EQ(again->ReadInteger("Main", "Left", 0), 7);
  reg.SetRegKey(hkeyLocalMachine);
  EXPECT_EQ(reg.CreateIniFile(), nullptr);  // only the current user's store exists
  // Restores the variable, or removes it if it was not set before, so that later tests see the
  // environment unchanged.
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// ---------------------------------------------------------------- frame controller

// A control that publishes a few frame properties by name and logs each set.
class TFramedProbe : public TCustomControl, public IPublishedProperties {
 public:
  using TCustomControl::TCustomControl;
  // Gets the name of each property set, in order, even when the new value equals the old one.
  std::vector<std::string> log;
  std::int64_t notifications = -1;  // -1: no such property
  std::int64_t color = 0, frameStyle = 0, frameSides = 0, frameVisible = 0;

  // Returns false for an unknown name and leaves v untouched. A negative notifications field is
  // reported the same way, so the probe can pose as a control without that property.
  bool GetPublishedOrd(std::string_view name, std::int64_t& v) const override {
    const std::int64_t* field = name == "FrameControllerNotifications" ? (notifications >= 0 ? &notifications : nullptr)
                                : name == "Color"                      ? &color
                                : name == "FrameStyle"                 ? &frameStyle
                                : name == "FrameSides"                 ? &frameSides
                                : name == "FrameVisible"               ? &frameVisible
                                                                       : nullptr;
    if (!field) return false;
    v = *field;
    return true;
  }
  // The notification mask can be read but not set through this method. A refused name returns
  // false and leaves no trace in the log.
  bool SetPublishedOrd(std::string_view name, std::int64_t v) override {
    std::int64_t* field = name == "Color"          ? &color
                          : name == "FrameStyle"   ? &frameStyle
                          : name == "FrameSides"   ? &frameSides
                          : name == "FrameVisible" ? &frameVisible
                                                   : nullptr;
    if (!field) return false;
    *field = v;
    log.emplace_back(name);
    return true;
  }
};

TEST(FrameController, RegisteringPushesEveryPublishedSettingInOrder) {
  TZoFrameController fc(nullptr);
  TFramedProbe probe(nullptr);
  fc.RegisterControl(&probe);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"Color", "FrameSides", "FrameStyle", "FrameVisible"}));
  EXPECT_EQ(probe.color, clWindow);
  // One bit for each of the four sides: 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(probe.frameSides, 15);
  EXPECT_EQ(probe.frameStyle, fsFlat);
  // A second registration must not add a second entry, or each setting would be pushed twice.
  fc.RegisterControl(&probe);  // once only
  EXPECT_EQ(fc.ControlCount(), 1);
}

TEST(FrameController, SettersPushOneSettingSubjectToTheNotifications) {
  TZoFrameController fc(nullptr);
  TFramedProbe probe(nullptr);
  // The mask has a single bit, so the probe now publishes the property and accepts only the frame
  // style. With the property missing, as in the test before, every setting is pushed.
  probe.notifications = NotificationBit(fcpFrameStyle);
  fc.RegisterControl(&probe);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"FrameStyle"}));
  probe.log.clear();
  fc.SetColor(clRed);  // not taken: its bit is off
  fc.SetFrameStyle(fsRaised);
  fc.SetFrameStyle(fsRaised);  // unchanged: nothing
  EXPECT_EQ(probe.log, (std::vector<std::string>{"FrameStyle"}));
  EXPECT_EQ(probe.frameStyle, fsRaised);
}

TEST(FrameController, ColourRules) {
  TZoFrameController fc(nullptr);
  TFramedProbe probe(nullptr);
  fc.RegisterControl(&probe);
  fc.SetParentColor(true);
  // Setting ParentColor may itself push something, so the log is emptied before the step under
  // test.
  probe.log.clear();
  fc.SetColor(clRed);  // focus colour followed; parent colour cleared
  EXPECT_EQ(fc.FocusColor(), clRed);
  EXPECT_FALSE(fc.ParentColor());
  // The new colour reaches the control although ParentColor was set, because SetColor clears that
  // flag.
  EXPECT_EQ(probe.color, clRed);
  // With ParentColor set, pushing everything leaves Color out.
  fc.SetParentColor(true);
  probe.log.clear();
  // The other three settings are still pushed; the flag holds back Color alone.
  fc.UpdateControls(fcpAll);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"FrameSides", "FrameStyle", "FrameVisible"}));
  // Clearing ParentColor pushes Color too.
  probe.log.clear();
  fc.SetParentColor(false);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"Color"}));
}

TEST(FrameController, HotTrackAndUpdateSuspension) {
  TZoFrameController fc(nullptr);
  TFramedProbe probe(nullptr);
  fc.RegisterControl(&probe);
  // Starts with a single side so that the later change to all sides is visible.
  fc.SetFrameSides(SideBit(sdTop));
  fc.BeginUpdate();
  probe.log.clear();
  // Hot tracking also switches the frame visible and selects all sides. The controller's own
  // values change at once, while the pushes to the control wait for EndUpdate.
  fc.SetFrameHotTrack(true);
  EXPECT_TRUE(fc.FrameVisible());
  EXPECT_EQ(fc.FrameSides(), kAllSides);
  EXPECT_TRUE(probe.log.empty());
  // Several settings changed during the suspension, yet each name appears once, since the end of
  // the update pushes the whole set a single time.
  fc.EndUpdate();  // one push of everything
  EXPECT_EQ(probe.log, (std::vector<std::string>{"Color", "FrameSides", "FrameStyle", "FrameVisible"}));
  EXPECT_EQ(probe.frameVisible, 1);
}

TEST(FrameController, ForgetsFreedControlsAndSettingsComponent) {
  TZoFrameController fc(nullptr);
  // Created on the heap without an owner so that the test can delete it while the controller still
  // lists it.
  auto* probe = new TFramedProbe(nullptr);
  fc.RegisterControl(probe);
  delete probe;
  EXPECT_EQ(fc.ControlCount(), 0);
  auto* reg = new TZoRegIniFile(nullptr);
  fc.SetRegIniFile(reg);
  EXPECT_EQ(fc.RegIniFile(), reg);
  // The controller must drop its pointer when the component goes, or RegIniFile() would return a
  // dangling one.
  delete reg;
  EXPECT_EQ(fc.RegIniFile(), nullptr);
}

TEST(FrameController, AssignCopiesEverySetting) {
  TZoFrameController a(nullptr), b(nullptr);
  a.SetFrameStyle(fsGroove);
  a.SetColor(clYellow);
  a.SetFrameHotColor(clRed);
  TFramedProbe probe(nullptr);
  // The control belongs to the target of the copy, so the log shows what Assign passes on. It is
  // cleared first because registering pushes everything as well.
  b.RegisterControl(&probe);
  probe.log.clear();
  b.Assign(a);
  EXPECT_EQ(b.FrameStyle(), fsGroove);
  EXPECT_EQ(b.Color(), clYellow);
  EXPECT_EQ(b.FrameHotColor(), clRed);
  // Each setting appears once, although several of the target's values changed, so the copy ends
  // in one full push.
  EXPECT_EQ(probe.log, (std::vector<std::string>{"Color", "FrameSides", "FrameStyle", "FrameVisible"}));
}

TEST(FrameController, OldStoredProperties) {
  TZoFrameController fc(nullptr);
  TFiler filer;
  // Registers the old property names with the filer. ReadProperty then finds the reader by name
  // and hands it the stream.
  fc.DefineProperties(filer);
  // One old boolean sets three current properties: hot tracking on, the style fsStatus and the hot
  // style fsLowered.
  TReader flat({{vaTrue, ""}});
  ASSERT_TRUE(filer.ReadProperty("FrameFlat", flat));
  EXPECT_TRUE(fc.FrameHotTrack());
  EXPECT_EQ(fc.FrameStyle(), fsStatus);
  EXPECT_EQ(fc.FrameHotStyle(), fsLowered);
  // Read after FrameFlat, so it replaces the fsLowered set there. The order of the stored
  // properties decides the final hot style.
  TReader focus({{vaIdent, "fsRaised"}});
  filer.ReadProperty("FrameFocusStyle", focus);
  EXPECT_EQ(fc.FrameHotStyle(), fsRaised);
  // This value has no use any more but must still be consumed, or the reader would stand at the
  // wrong place for the next property. The hot style stays fsRaised.
  TReader discard({{vaIdent, "fsBump"}});
  filer.ReadProperty("FrameFlatStyle", discard);
  EXPECT_TRUE(discard.AtEnd());
  EXPECT_EQ(fc.FrameHotStyle(), fsRaised);
  // This name is not accepted for the old property, and the reader throws instead of falling back
  // to a default style.
  TReader bad({{vaIdent, "fsFlatRounded"}});
  EXPECT_THROW(filer.ReadProperty("FrameFocusStyle", bad), EReadError);
}

}  // namespace
