// The text engine's raster kernels, without Qt. Expected values are the
// worked examples of the engine's design or come from straightforward
// reference implementations below (floating point, one sample at a time).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "RasterArt.h"
#include "toolkit/kernels/ZoAATKernels.h"

namespace {

// Draws one sample after another, row by row, from the caller's generator. A fixed seed therefore
// repeats a raster, while further calls on the same generator yield fresh ones. The draw is made
// as int and then narrowed because uniform_int_distribution is not defined for 8-bit types.
TGrey RandomGrey(int w, int h, std::mt19937& rng) {
  TGrey g(w, h);
  std::uniform_int_distribution<int> d(0, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.At(x, y) = std::uint8_t(d(rng));
  return g;
}

// v is cut to hi first and then raised to lo, so lo wins if the range is empty, as with hi = -1
// for a raster without columns.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// ---------------------------------------------------------------- references

TGrey RefDownsample(const TGrey& w, int mw, int mh, int s) {
  // w has to hold at least mw * s by mh * s samples, since mask pixel (x, y) reads the s x s block
  // that starts at (x * s, y * s).
  TGrey m(mw, mh);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) {
      // Takes the row first, the reverse of At, so that the sums below read like matrix formulas.
      auto W = [&](int r, int c) { return int(w.At(c, r)); };
      int v = 0;
      if (s == 4) {
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) v += W(4 * y + j, 4 * x + i);
        // Sixteen full samples give 16 * 255 = 4080, and >> 4 brings that back to 255, so this
        // scale loses nothing at full ink.
        v >>= 4;
      } else if (s == 3) {
        // Seven whole samples and two halves weigh 8 in total, hence the shift by 3. The halves
        // are cut before they are added; halving their sum instead would give other results for
        // odd values.
        v = (W(3 * y, 3 * x) + W(3 * y, 3 * x + 1) + (W(3 * y, 3 * x + 2) >> 1) + W(3 * y + 1, 3 * x) +
             W(3 * y + 1, 3 * x + 1) + W(3 * y + 1, 3 * x + 2) + (W(3 * y + 2, 3 * x) >> 1) + W(3 * y + 2, 3 * x + 1) +
             W(3 * y + 2, 3 * x + 2)) >>
            3;
      } else if (s == 2) {
        v = (W(2 * y, 2 * x) + W(2 * y, 2 * x + 1) + W(2 * y + 1, 2 * x) + W(2 * y + 1, 2 * x + 1)) >> 2;
      } else {
        // Any scale other than 2, 3 or 4 ends here as a plain copy; the tests use it for scale 1.
        v = W(y, x);
      }
      m.At(x, y) = std::uint8_t(v);
    }
  return m;
}

TGrey RefBlur(const TGrey& in, int strength, int radius = 2) {
  const int k = int(std::nearbyint(strength * 255.0 / 100.0));  // default mode: halves to even
  const int n = (2 * radius + 1) * (2 * radius + 1);
  TGrey out = in;
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      int sum = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
          sum += in.At(Clamp(x + dx, 0, in.width - 1), Clamp(y + dy, 0, in.height - 1));
      const int avg = int(std::nearbyint(sum / double(n)));
      const int p = in.At(x, y);
      out.At(x, y) = std::uint8_t(k == 255 ? avg : p + int(std::floor((avg - p) * k / 256.0)));
    }
  return out;
}

// Floor rather than truncation makes downward moves at least one step: from 96 to 0 with w = 1 the
// share is -0.375, which becomes -1 and yields 95. For w from 0 to 255 the result lies between c
// and t, so the narrowing cannot wrap.
std::uint8_t RefMix(int c, int t, int w) { return std::uint8_t(c + int(std::floor((t - c) * w / 256.0))); }

// ---------------------------------------------------------------- rounding

TEST(AATRounding, ItalicExtraWidth) {
  EXPECT_EQ(ItalicExtra(61, 10), 2);  // nearest(6.1 * 0.3) = nearest(1.83)
  // This tie and the next one pin down halves to even together: rounding halves up would turn 2.5
  // into 3, and truncation would turn 1.5 into 1.
  EXPECT_EQ(ItalicExtra(50, 10), 2);  // 1.5 goes to 2
  EXPECT_EQ(ItalicExtra(25, 3), 2);   // 2.5 goes to 2
  EXPECT_EQ(ItalicExtra(7, 7), 0);    // 0.3
  EXPECT_EQ(ItalicExtra(61, 0), 0);   // an empty text has no slant to pay for
}

// ---------------------------------------------------------------- rotated box

TEST(AATRotatedBox, QuarterTurnsSwapOrKeepTheBox) {
  // clang-format off
  const struct {
    // The angle is in tenths of a degree, positive values turning counter-clockwise. origin is the
    // point inside the turned box where the text's own top-left corner lands, so it moves from
    // corner to corner with the angle. The last two rows repeat -900 and 0 one full turn later.
    int cx, cy, esc;
    TSize size;
    TPoint origin;
  } cases[] = {
      {50, 12, 0, {50, 12}, {0, 0}},
      {50, 12, 900, {12, 50}, {0, 50}},     // reads upwards from the bottom-left
      {50, 12, -900, {12, 50}, {12, 0}},    // reads downwards from the top-right
      {50, 12, 1800, {50, 12}, {50, 12}},   // upside down from the bottom-right
      {50, 12, 2700, {12, 50}, {12, 0}},
      {50, 12, 3600, {50, 12}, {0, 0}},
  };
  // clang-format on
  for (const auto& c : cases) {
    TSize size;
    TPoint origin;
    RotatedTextBox(c.cx, c.cy, c.esc, size, origin);
    EXPECT_EQ(size, c.size) << c.esc;
    EXPECT_EQ(origin, c.origin) << c.esc;
  }
}

TEST(AATRotatedBox, FortyFiveDegreesHoldTheTurnedCorners) {
  // A 20 x 10 box turned by 45 degrees: the corners lie at
  // +-(w cos + h sin) = +-10.607 and +-(w sin - h cos) = +-3.536 etc.
  TSize size;
  TPoint origin;
  RotatedTextBox(20, 10, 450, size, origin);
  const double r = std::sqrt(0.5);
  // p0 is the text's top-left corner (-10, -5), seen from the centre and turned: (-10.607, 3.536)
  // rounds to (-11, 4).
  const int p0x = int(std::lround(5 * -r - 10 * r)), p0y = int(std::lround(10 * r - 5 * r));
  // ext is the farthest rounded corner coordinate, 11, so the box is 22 x 22. Adding ext moves p0
  // from centre-based to box coordinates, which puts the origin at (0, 15).
  const int ext = int(std::lround(10 * r + 5 * r));
  EXPECT_EQ(size, (TSize{2 * ext, 2 * ext}));
  EXPECT_EQ(origin, (TPoint{ext + p0x, ext + p0y}));
}

// ---------------------------------------------------------------- downsampling

TEST(AATDownsample, FullInkPerQuality) {
  // aqNormal halves two samples, each truncated alone: 7 * 255 + 2 * 127 = 2039, >> 3 = 254.
  const struct {
    int scale;
    int full;
  } cases[] = {{4, 255}, {3, 254}, {2, 255}, {1, 255}};
  for (const auto& c : cases) {
    // The work raster has to be exactly scale times the mask in both directions; here every sample
    // carries full ink.
    TGrey work(3 * c.scale, 2 * c.scale, 255);
    TGrey mask(3, 2);
    DownsampleMask(work.View(), mask.View(), c.scale);
    EXPECT_TRUE(SamePixels(TGrey(3, 2, std::uint8_t(c.full)), mask)) << "scale " << c.scale;
  }
}

TEST(AATDownsample, NormalWeightsTheTwoHalfSamples) {
  // One 3 x 3 block at a time: the top-right and bottom-left samples count
  // half, each truncated on its own before the sum.
  // clang-format off
  const struct {
    // Three strings of three grey values, top row first. A lone 255 in one position reveals the
    // weight of that position.
    std::vector<std::string> block;
    int expected;
  } cases[] = {
      {{"255 0 0", "0 0 0", "0 0 0"}, 31},  // 255 >> 3
      {{"0 0 255", "0 0 0", "0 0 0"}, 15},  // (255 >> 1) >> 3
      {{"0 0 0", "0 0 0", "255 0 0"}, 15},
      {{"0 0 0", "0 0 0", "0 0 255"}, 31},
      {{"7 0 1", "0 0 0", "1 0 0"}, 0},     // 7 + 0 + 0, not 7 + (1 + 1) / 2 = 8
      {{"9 9 9", "9 9 9", "9 9 9"}, 8},     // 7 * 9 + 4 + 4 = 71, >> 3 = 8: flat grey loses a step
  };
  // clang-format on
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TGrey work = TGrey::Art(cases[i].block);
    TGrey mask(1, 1);
    DownsampleMask(work.View(), mask.View(), 3);
    EXPECT_EQ(mask.At(0, 0), cases[i].expected) << "case " << i;
  }
}

TEST(AATDownsample, MatchesTheBlockFormulasOnRandomRasters) {
  std::mt19937 rng(7);
  for (int s = 1; s <= 4; ++s)
    for (auto [mw, mh] : {std::pair{1, 1}, {5, 3}, {7, 4}, {13, 9}}) {
      // The sides are multiples of s, so no block is cut off. The generator is shared by the
      // loops, which gives each size and scale new samples while seed 7 keeps the run repeatable.
      TGrey work = RandomGrey(mw * s, mh * s, rng);
      TGrey mask(mw, mh);
      DownsampleMask(work.View(), mask.View(), s);
      EXPECT_TRUE(SamePixels(RefDownsample(work, mw, mh, s), mask)) << "scale " << s << " " << mw << "x" << mh;
    }
}

TEST(AATDownsample, WritesRowsTopFirstThroughABottomUpView) {
  TGrey work = TGrey::Art({"#...", "#...", "....", "...."});
  // The fill value 7 marks bytes that the kernel did not touch, including the row padding checked
  // at the end.
  TGrey mask(2, 2, 7);
  DownsampleMask(work.View(), mask.BottomUpView(), 2);
  // Storage is bottom-up: the first stored row is the bottom row of the text.
  EXPECT_EQ(mask.bytes[0], 0);
  // The top text row is the second one in storage. Its first block holds two full samples of four:
  // 2 * 255 = 510, and >> 2 gives 127.
  EXPECT_EQ(mask.bytes[std::size_t(mask.stride)], 127);
  EXPECT_EQ(mask.bytes[2], 7) << "bytes beyond the width are not written";
}

// ---------------------------------------------------------------- blur

TEST(AATBlur, StrengthFactor) {
  // Unlike the opacity factor further down, this one is rounded, not cut. Strengths 10, 30, 50 and
  // 90 are exact ties (25.5, 76.5, 127.5, 229.5), so they also fix the rounding of halves.
  const struct {
    int strength, k;
  } cases[] = {{0, 0}, {1, 3}, {2, 5}, {10, 26}, {30, 76}, {50, 128}, {80, 204}, {90, 230}, {100, 255}};
  for (const auto& c : cases) EXPECT_EQ(BlurFactor(c.strength), c.k) << c.strength;
}

TEST(AATBlur, FullStrengthIsTheRounded5x5AverageWithRepeatedEdges) {
  TGrey mask = TGrey::Art({
      ".....",
      ".....",
      "..#..",
      ".....",
      ".....",
  });
  // The mask is input and output at once. The kernel must still average the original samples: with
  // results fed back into later sums, the pixels would not all come out as 10.
  BlurMask(mask.View(), 100);
  // 255 / 25 = 10.2: every pixel sees the centre exactly once.
  EXPECT_TRUE(SamePixels(TGrey(5, 5, 10), mask));

  // A corner pixel repeats outward: at (0, 0) it is counted 3 x 3 = 9 times.
  TGrey corner = TGrey::Art({"#....", ".....", ".....", ".....", "....."});
  BlurMask(corner.View(), 100);
  EXPECT_EQ(corner.At(0, 0), 92);  // 9 * 255 / 25 = 91.8
  EXPECT_EQ(corner.At(2, 2), 10);
  // The window at x = 3 starts at column 1, so the corner's ink is just out of reach and no
  // repeated edge brings it back.
  EXPECT_EQ(corner.At(3, 0), 0);
}

TEST(AATBlur, PartialStrengthMovesByFloorOfTheShare) {
  // Strength 1 (K = 3) on a lone pixel: the centre falls by
  // floor((10 - 255) * 3 / 256) = -3, a neighbour rises by floor(10 * 3 / 256) = 0.
  TGrey mask = TGrey::Art({".....", ".....", "..#..", ".....", "....."});
  BlurMask(mask.View(), 1);
  EXPECT_EQ(mask.At(2, 2), 252);
  EXPECT_EQ(mask.At(1, 2), 0);
  // Strength 90 (K = 230): 255 + floor(-245 * 230 / 256) = 255 - 221 = 34; neighbours 0 + floor(2300 / 256) = 8.
  TGrey m90 = TGrey::Art({".....", ".....", "..#..", ".....", "....."});
  BlurMask(m90.View(), 90);
  EXPECT_EQ(m90.At(2, 2), 34);
  EXPECT_EQ(m90.At(0, 0), 8);
}

TEST(AATBlur, ZeroStrengthLeavesTheMask) {
  std::mt19937 rng(3);
  TGrey mask = RandomGrey(6, 4, rng);
  const TGrey before = mask;
  // K is 0 here, so the share of the way to the average is 0 for any pixel, whatever its
  // surroundings.
  BlurMask(mask.View(), 0);
  EXPECT_TRUE(SamePixels(before, mask));
}

TEST(AATBlur, OnePixelWideMaskReadsOnlyItself) {
  // Five horizontal samples are the pixel itself; vertically the column blurs.
  TGrey column = TGrey::Art({"0", "0", "250", "0", "0"});
  column.bytes.resize(column.bytes.size() + 16, 0xAA);  // poison past the end
  BlurMask(column.View(), 100);
  // After clamping, the window of each of the five rows contains the 250 row exactly once, five
  // samples wide: 5 * 250 / 25 = 50. A read past the end would bring in 0xAA and raise the
  // average.
  EXPECT_TRUE(SamePixels(TGrey::Art({"50", "50", "50", "50", "50"}), column));
}

TEST(AATBlur, MatchesTheDirectFormulaOnRandomMasks) {
  std::mt19937 rng(11);
  for (int strength : {1, 2, 33, 50, 80, 90, 99, 100})
    for (auto [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 7}, {17, 11}}) {
      TGrey mask = RandomGrey(w, h, rng);
      // Has to be computed before the kernel runs, because BlurMask overwrites its input.
      const TGrey expected = RefBlur(mask, strength);
      // Reversing the row order must not alter the result: the window is symmetric up and down,
      // and both edges repeat in the same way.
      BlurMask(mask.BottomUpView(), strength);  // the engine's storage order
      EXPECT_TRUE(SamePixels(expected, mask)) << "strength " << strength << " " << w << "x" << h;
    }
}

// At device scale s the square is 4 s + 1 wide (radius 2 s), and masks are
// larger: the same rule, every radius the scales give and a few more.
TEST(AATBlur, WiderSquaresMatchTheDirectFormula) {
  std::mt19937 rng(12);
  for (int radius : {0, 1, 3, 4, 6, 8})
    for (int strength : {1, 50, 90, 100})
      for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {3, 20}, {40, 13}, {120, 26}}) {
        TGrey mask = RandomGrey(w, h, rng);
        const TGrey expected = RefBlur(mask, strength, radius);
        BlurMask(mask.BottomUpView(), strength, radius);
        EXPECT_TRUE(SamePixels(expected, mask))
            << "radius " << radius << " strength " << strength << " " << w << "x" << h;
      }
}

// ---------------------------------------------------------------- outline

TEST(AATOutline, FullBlockKeepsItsBorderAndLosesItsCentre) {
  TGrey mask(3, 3, 255);
  OutlineMask(mask.View());
  EXPECT_TRUE(SamePixels(TGrey::Art({"###", "#.#", "###"}), mask));
}

TEST(AATOutline, EdgesOfABlockInsideTheMask) {
  // The empty frame around the block makes its nine pixels interior ones, so the formula applies
  // to them all.
  TGrey mask = TGrey::Art({
      ".....",
      ".###.",
      ".###.",
      ".###.",
      ".....",
  });
  // The mask is changed in place, yet the differences need the old neighbours. If (1, 1) were
  // already 191 when (1, 2) is computed, its first term would be 64 instead of 0 and the result
  // (64 + 3 * 255) >> 2 = 207.
  OutlineMask(mask.View());
  // Corner (1, 1): |C(1,2) - C(1,0)| + |C(2,1) - C(0,1)| + |C(0,2) - C(2,0)| + |C(2,2) - C(0,0)|
  // = 255 + 255 + 0 + 255, >> 2 = 191. Edge middle (1, 2): 0 + 255 + 255 + 255, also 191.
  // The centre sees no difference at all.
  EXPECT_TRUE(SamePixels(TGrey::Art({
                             "0 0 0 0 0",
                             "0 191 191 191 0",
                             "0 191 0 191 0",
                             "0 191 191 191 0",
                             "0 0 0 0 0",
                         }),
                         mask));
}

TEST(AATOutline, MasksUnderThreeAreUnchanged) {
  for (auto [w, h] : {std::pair{2, 5}, {5, 2}, {1, 1}}) {
    // An even grey has no differences, so the formula would turn a pixel into 0 wherever it ran; a
    // surviving 200 shows that it was not applied. The first two sizes are too small in one
    // direction only.
    TGrey mask(w, h, 200);
    OutlineMask(mask.View());
    EXPECT_TRUE(SamePixels(TGrey(w, h, 200), mask));
  }
}

// ---------------------------------------------------------------- mirrors

TEST(AATMirror, HorizontalReversesRowsVerticalSwapsThem) {
  const TGrey art = TGrey::Art({"1 2 3", "4 5 6", "7 8 9"});
  TGrey h = art;
  MirrorMaskHorz(h.View());
  EXPECT_TRUE(SamePixels(TGrey::Art({"3 2 1", "6 5 4", "9 8 7"}), h));
  TGrey v = art;
  MirrorMaskVert(v.View());
  EXPECT_TRUE(SamePixels(TGrey::Art({"7 8 9", "4 5 6", "1 2 3"}), v));
  // With an even height there is no middle row that stays put. Swapping must stop half way, since
  // going through both rows would swap them back.
  TGrey even = TGrey::Art({"1 2", "3 4"});
  MirrorMaskVert(even.View());
  EXPECT_TRUE(SamePixels(TGrey::Art({"3 4", "1 2"}), even));
}

// ---------------------------------------------------------------- spray

TEST(AATSpray, RangeZeroLeavesTheMask) {
  std::mt19937 rng(5);
  TGrey mask = RandomGrey(7, 5, rng);
  const TGrey before = mask;
  TZoRandom random(1);
  // By the scheme replayed in the next test, range 0 would give r = Next(1) = 0 and shifts of 0 -
  // Next(0) = 0, so a pixel would at most copy itself.
  SprayMask(mask.View(), 0, random);
  EXPECT_TRUE(SamePixels(before, mask));
}

TEST(AATSpray, DrawsRangeThenXThenYInPlace) {
  std::mt19937 rng(9);
  TGrey mask = RandomGrey(9, 6, rng);
  TGrey expected = mask;
  TZoRandom replay(1234);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x) {
      // Range 3 means Next(3 + 1), so r runs from 0 to 3. The three draws stand in separate
      // statements because their order decides which pixel gets which number.
      const int r = replay.Next(4);
      // Next(2 * r) yields 0 to 2r - 1, so the shift runs from -r + 1 to r: for r = 3 from -2 to
      // 3. With r = 0 this asks for Next(0), which has to return 0.
      const int sx = Clamp(x + r - replay.Next(2 * r), 0, expected.width - 1);
      const int sy = Clamp(y + r - replay.Next(2 * r), 0, expected.height - 1);
      // The source may be a pixel that this loop has already replaced. The kernel works in place
      // too, so reading from an untouched copy would give a different picture.
      expected.At(x, y) = expected.At(sx, sy);
    }
  TZoRandom random(1234);
  SprayMask(mask.View(), 3, random);
  EXPECT_TRUE(SamePixels(expected, mask));
}

TEST(AATSpray, RandomSourceIsUniformOverItsRange) {
  TZoRandom random(77);
  EXPECT_EQ(random.Next(0), 0);
  EXPECT_EQ(random.Next(1), 0);
  int counts[5] = {};
  for (int i = 0; i < 50000; ++i) {
    const int v = random.Next(5);
    // The two range checks are ASSERTs because v is used as an index right after them; an EXPECT
    // would go on and write outside counts.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    ++counts[v];
  }
  // Each value is expected 50000 / 5 = 10000 times with a standard deviation of about 89, so 500
  // leaves more than five deviations of room.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

// ---------------------------------------------------------------- blending

TEST(AATBlend, OpacityFactor) {
  // alpha * 256 / 100 is cut, not rounded: 85 gives 217.6 and becomes 217. Full opacity reaches
  // 256, not 255, so that (coverage * 256) >> 8 returns the coverage unchanged.
  const struct { int alpha, k; } cases[] = {{100, 256}, {85, 217}, {75, 192}, {60, 153}, {42, 107}, {1, 2}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(BlendFactor(c.alpha), c.k) << c.alpha;
}

TEST(AATBlend, WeightOfCoverageAndOpacity) {
  // One pixel at a time, destination towards a target (0x00BBGGRR).
  const std::uint32_t dest = 0x00204060;  // red 0x60, green 0x40, blue 0x20
  const struct {
    std::uint32_t dest;
    int coverage, alpha;
    std::uint32_t target, expected;
  } cases[] = {
      {dest, 255, 100, 0x00FFFFFF, 0x00FFFFFF},        // w = 255 sets the colour exactly
      {dest, 254, 100, 0x00FFFFFF, 0x00FDFDFD},        // aqNormal's full ink: 0x20 + floor(223 * 254 / 256) = 0xFD
      {0x00FFFFFF, 254, 100, 0x00000000, 0x00010101},  // and down: 255 + floor(-255 * 254 / 256) = 1
      {dest, 1, 75, 0x00FFFFFF, dest},                 // w = (1 * 192) >> 8 = 0 leaves the pixel
      {dest, 2, 75, 0x00FFFFFF, dest},                 // w = 1: floor(159 / 256) = 0 up...
      {dest, 2, 75, 0x00000000, 0x001F3F5F},           // ...but floor(-96 / 256) = -1 down
      {dest, 128, 100, 0x00000000, 0x00102030},        // half way, exactly
      {dest, 200, 0, 0x00FFFFFF, dest},                // alpha 0 touches nothing
  };
  for (const auto& c : cases) {
    TRgb work(1, 1, c.dest);
    TGrey mask(1, 1, std::uint8_t(c.coverage));
    BlendColorMask(work.View(), mask.View(), BlendFactor(c.alpha), c.target);
    EXPECT_EQ(work.PixelColor(0, 0), c.expected) << "coverage " << c.coverage << " alpha " << c.alpha;
  }
}

TEST(AATBlend, MatchesTheFloorFormulaForEveryCoverage) {
  for (int alpha : {100, 85, 75, 42, 1})
    for (int m = 0; m < 256; ++m) {
      TRgb work(2, 1);
      // Two equal pixels are blended and the second one is checked, so a wrong step from pixel to
      // pixel would show as well.
      work.SetPixelColor(0, 0, 0x00C81E64);  // red 100, green 30, blue 200
      work.SetPixelColor(1, 0, 0x00C81E64);
      TGrey mask(2, 1, std::uint8_t(m));
      BlendColorMask(work.View(), mask.View(), BlendFactor(alpha), 0x000AF096);  // red 150, green 240, blue 10
      // For alpha 75 and coverage 128 this gives (128 * 192) >> 8 = 96, and the pixel becomes red
      // 100 + 18 = 118, green 30 + 78 = 108 and blue 200 - 72 = 128.
      const int w = (m * (alpha * 256 / 100)) >> 8;
      std::uint32_t expected = 0x00C81E64;
      // Weight 255 is taken as complete. The mix would leave red at 100 + floor(50 * 255 / 256) =
      // 149 instead of 150.
      if (w == 255)
        expected = 0x000AF096;
      else if (w > 0)
        expected = std::uint32_t(RefMix(100, 150, w)) | (std::uint32_t(RefMix(30, 240, w)) << 8) |
                   (std::uint32_t(RefMix(200, 10, w)) << 16);
      ASSERT_EQ(work.PixelColor(1, 0), expected) << "alpha " << alpha << " coverage " << m;
    }
}

TEST(AATBlend, ForegroundGivesEachPixelItsTarget) {
  TRgb work(3, 1, 0x00000000);
  TRgb fg(3, 1);
  fg.SetPixelColor(0, 0, 0x000000FF);
  fg.SetPixelColor(1, 0, 0x0000FF00);
  fg.SetPixelColor(2, 0, 0x00FF0000);
  TGrey mask = TGrey::Art({"255 128 0"});
  // 256 is the factor for full opacity, so the weights equal the coverages 255, 128 and 0. The
  // third pixel's blue target must therefore leave no trace.
  BlendForegroundMask(work.View(), mask.View(), 256, fg.View());
  EXPECT_EQ(work.PixelColor(0, 0), 0x000000FFu);
  EXPECT_EQ(work.PixelColor(1, 0), 0x00007F00u);  // floor(255 * 128 / 256) = 127
  EXPECT_EQ(work.PixelColor(2, 0), 0x00000000u);
}

// ---------------------------------------------------------------- foregrounds

std::vector<int> Reds(const std::vector<ColorRef>& t) {
  // Red alone is enough for the tables below, whose colours are greys between black and white.
  std::vector<int> r;
  for (ColorRef c : t) r.push_back(GetRValue(c));
  return r;
}

TEST(AATGradient, Tables) {
  const ColorRef black = 0, white = 0x00FFFFFF;
  const struct {
    // Entry i is start + (end - start) * i / length, so the far colour is not reached: black to
    // white over 4 entries stops at 191. The centred styles run from the end colour at the edges
    // towards the start colour over (length + 1) / 2 entries, mirrored: 5 entries have steps of
    // 255 / 3 = 85.
    TGradualStyle style;
    int length;
    ColorRef start, end;
    std::vector<int> expected;
  } cases[] = {
      {gsLeftToRight, 4, black, white, {0, 63, 127, 191}},
      {gsCenterToLR, 5, white, black, {0, 85, 170, 85, 0}},
      {gsLeftToRight, 4, white, black, {255, 192, 128, 64}},  // truncation towards zero, not floor
      {gsRightToLeft, 4, black, white, {255, 192, 128, 64}},  // from the end colour
      {gsTopToBottom, 3, black, white, {0, 85, 170}},
      {gsBottomToTop, 3, black, white, {255, 170, 85}},
      {gsCenterToTB, 4, white, black, {0, 127, 127, 0}},
      {gsCenterToLR, 1, white, black, {0}},
      {gsLeftToRight, 0, black, white, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reds(GradientTable(c.style, c.length, c.start, c.end)), c.expected)
        << "style " << c.style << " length " << c.length;
}

TEST(AATGradient, ChannelsRunOnTheirOwn) {
  // Red rises 0 -> 255 while blue falls 255 -> 0 over 4 entries.
  const std::vector<ColorRef> t = GradientTable(gsLeftToRight, 4, 0x00FF0000, 0x000000FF);
  EXPECT_EQ(t, (std::vector<ColorRef>{RGB(0, 0, 255), RGB(63, 0, 192), RGB(127, 0, 128), RGB(191, 0, 64)}));
}

TEST(AATGradient, FillRepeatsRowsOrPaintsWholeRows) {
  // The style decides which side sets the table length: the width 4 here, giving 127 in column 2,
  // and the height 3 for the vertical fill below, giving 85 and 170 in rows 1 and 2.
  TRgb h(4, 2);
  FillGradient(h.View(), gsLeftToRight, 0, 0x00FFFFFF);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(h.PixelColor(2, y), 0x007F7F7Fu);
  TRgb v(2, 3);
  FillGradient(v.View(), gsTopToBottom, 0, 0x00FFFFFF);
  EXPECT_EQ(v.PixelColor(0, 1), 0x00555555u);
  EXPECT_EQ(v.PixelColor(1, 1), 0x00555555u);
  EXPECT_EQ(v.PixelColor(1, 2), 0x00AAAAAAu);
}

TEST(AATNoise, StaysWithinTheRangeAndClamps) {
  TZoRandom random(3);
  TRgb fill(16, 16);
  FillNoise(fill.View(), RGB(100, 0, 250), 20, random);  // draws 0..19, minus 10
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const ColorRef c = fill.PixelColor(x, y);
      EXPECT_GE(GetRValue(c), 90);
      EXPECT_LE(GetRValue(c), 109);
      // Without the clamp a value of -1 would wrap to 255 and break this bound; likewise blue 250
      // + 9 would wrap to 3.
      EXPECT_LE(GetGValue(c), 9);    // 0 + (-10..9), clamped at 0
      EXPECT_GE(GetBValue(c), 240);  // 250 + (-10..9), clamped at 255
    }
  TRgb plain(3, 3, 0x00123456);
  FillNoise(plain.View(), 0x00123456, 0, random);
  EXPECT_EQ(plain.PixelColor(1, 1), 0x00123456u);
}

TEST(AATNoise, AddNoiseVisitsBytesInMemoryOrder) {
  TRgb raster(2, 2, 0x00808080);
  TRgb expected = raster;
  TZoRandom replay(42);
  // Six bytes are the colour bytes of two pixels. Padding up to the stride must draw no numbers,
  // or the second row would get different noise.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 6; ++i) {
      std::uint8_t& b = expected.bytes[std::size_t(y) * expected.stride + i];
      // Range 9 draws 0 to 8 and subtracts 9 / 2 = 4, so the noise is symmetric, -4 to 4.
      b = std::uint8_t(Clamp(b + replay.Next(9) - 4, 0, 255));
    }
  TZoRandom random(42);
  AddNoise(raster.View(), 9, random);
  EXPECT_EQ(raster.bytes, expected.bytes);
}

}  // namespace
