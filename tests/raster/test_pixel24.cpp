// The one accessor of a 24-bit pixel: blue, green, red bytes against the
// 0x00BBGGRR colour, on a row with neighbours that must stay untouched.
#include <gtest/gtest.h>

#include <array>

#include "raster/Pixel24.h"

namespace {

TEST(Pixel24, BytesAreBlueGreenRedAndTheNeighboursStay) {
  std::array<std::uint8_t, 9> row{};
  row.fill(0xEE);
  std::uint8_t* p = row.data() + 3;

  SetPixel24(p, 0xAB123456);  // the high byte is no channel
  EXPECT_EQ(row, (std::array<std::uint8_t, 9>{0xEE, 0xEE, 0xEE, 0x12, 0x34, 0x56, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(GetPixel24(p), 0x123456u);
  EXPECT_EQ(GetPixel24(p), RGB(0x56, 0x34, 0x12));

  CopyPixel24(row.data(), p);
  EXPECT_EQ(GetPixel24(row.data()), 0x123456u);
  EXPECT_EQ(row[6], 0xEE);

  // Each channel meets its own channel of the target, colour or pixel.
  MixPixel24(p, RGB(1, 2, 3), [](int c, int t) { return c + t; });
  EXPECT_EQ(GetPixel24(p), RGB(0x57, 0x36, 0x15));
  const std::uint8_t other[3] = {0x10, 0x20, 0x30};  // blue, green, red
  MixPixel24(p, other, [](int c, int t) { return c - t; });
  EXPECT_EQ(GetPixel24(p), RGB(0x57 - 0x30, 0x36 - 0x20, 0x15 - 0x10));
  EXPECT_EQ(GetPixel24(row.data()), 0x123456u) << "the copy to the left";
  EXPECT_EQ(row[6], 0xEE);
}

}  // namespace
