// The run list of a skinned window's shape, on rasters drawn as ASCII art.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/kernels/ZoShapeRuns.h"

namespace {

// A 24-bit raster from art: one character a pixel, colours from the legend.
struct ArtRaster {
  std::vector<std::uint8_t> bytes;
  TRaster24View view;
  ArtRaster(const std::vector<std::string>& art, const std::map<char, ColorRef>& legend) {
    int h = int(art.size()), w = h ? int(art[0].size()) : 0;
    int stride = StrideFor(w, 3);
    bytes.assign(std::size_t(stride) * h + 1, 0xEE);  // padding must not matter
    view = {bytes.data(), w, h, stride};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ColorRef c = legend.at(art[std::size_t(y)][std::size_t(x)]);
        std::uint8_t* p = view.Pixel(x, y);
        p[0] = std::uint8_t(c >> 16);
        p[1] = std::uint8_t(c >> 8);
        p[2] = std::uint8_t(c);
      }
  }
};

const std::map<char, ColorRef> kLegend = {{'.', 0xFF00FF}, {'#', 0x202020}, {'o', 0x00C0C0}};

std::vector<TShapeRun> RunsOf(const std::vector<std::string>& art) {
  ArtRaster r(art, kLegend);
  return ShapeRuns(r.view, BottomLeftColor(r.view));
}

struct RunCase {
  const char* name;
  std::vector<std::string> art;  // the bottom-left pixel is the key
  std::vector<TShapeRun> want;
};

class ShapeRunCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(ShapeRunCases, GiveTheOpaqueStretchesRowByRow) { EXPECT_EQ(RunsOf(GetParam().art), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(ShapeRuns, ShapeRunCases,
                         ::testing::Values(
                             // key, other, key: one run covering column 1 only.
                             RunCase{"ThreeByOne", {".#."}, {{0, 1, 2}}},
                             // A run reaching the right edge ends at the width.
                             RunCase{"RightEdge", {"##.##", "....."}, {{0, 0, 2}, {0, 3, 5}}},
                             RunCase{"WholeRow", {"###", "..."}, {{0, 0, 3}}},
                             // Runs are not merged across rows, however alike.
                             RunCase{"NoMergingAcrossRows", {".##.", ".##.", "...."}, {{0, 1, 3}, {1, 1, 3}}},
                             // Any colour but the key is opaque.
                             RunCase{"OtherColoursJoin", {"#o#.o", "....."}, {{0, 0, 3}, {0, 4, 5}}},
                             // The bottom-left pixel is part of the skin: its colour goes wherever it lies.
                             RunCase{"KeyFromBottomLeft", {"#o", "o#"}, {{0, 0, 1}, {1, 1, 2}}},
                             RunCase{"AllKey", {"..", ".."}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeRuns, EmptyRasterHasNoRuns) {
  TRaster24View empty{};
  EXPECT_TRUE(ShapeRuns(empty, 0).empty());
  EXPECT_EQ(BottomLeftColor(empty), 0u);
}

TEST(ShapeRuns, KeyIsComparedOnItsLow24BitsOnly) {
  ArtRaster r({"#.#"}, kLegend);
  EXPECT_EQ(ShapeRuns(r.view, 0x02FF00FF), (std::vector<TShapeRun>{{0, 0, 1}, {0, 2, 3}}));
}

// Every 4 x 2 mask: the runs cover exactly the opaque pixels, each run is
// as long as it can be, and they come in reading order.
TEST(ShapeRuns, AllFourByTwoMasksAreCoveredExactlyByMaximalRuns) {
  for (int mask = 0; mask < 256; ++mask) {
    std::vector<std::string> art = {"....", "....", "...."};  // a key row at the bottom
    for (int bit = 0; bit < 8; ++bit)
      if (mask & (1 << bit)) art[std::size_t(bit / 4)][std::size_t(bit % 4)] = '#';
    std::vector<TShapeRun> runs = RunsOf(art);
    std::vector<std::string> covered = {"....", "....", "...."};
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const TShapeRun& r = runs[i];
      ASSERT_LT(r.First, r.End);
      for (int x = r.First; x < r.End; ++x) {
        ASSERT_EQ(covered[std::size_t(r.Row)][std::size_t(x)], '.') << "pixel covered twice, mask " << mask;
        covered[std::size_t(r.Row)][std::size_t(x)] = '#';
      }
      // Maximal: the pixels just outside the run are transparent.
      if (r.First > 0) {
        EXPECT_EQ(art[std::size_t(r.Row)][std::size_t(r.First - 1)], '.') << mask;
      }
      if (r.End < 4) {
        EXPECT_EQ(art[std::size_t(r.Row)][std::size_t(r.End)], '.') << mask;
      }
      if (i > 0) {
        EXPECT_TRUE(runs[i - 1].Row < r.Row || runs[i - 1].End < r.First) << mask;
      }
    }
    EXPECT_EQ(covered, art) << "mask " << mask;
  }
}

TEST(ShapeRuns, RunsBecomeOneRowRectangles) { EXPECT_EQ(RunRects({{3, 1, 4}}), (std::vector<TRect>{{1, 3, 4, 4}})); }

}  // namespace
