// The one rounding rule: halves to the even neighbour, in every
// floating-point rounding mode, for reals and for integer quotients.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

#include "RoundingModes.h"
#include "raster/Rounding.h"

namespace {

struct RealCase {
  long double v;
  long long want;
};

// Ties both ways, values just off a tie, and large magnitudes up to where
// every value is an integer.
const RealCase kReals[] = {
    {12.5L, 12},
    {13.5L, 14},
    {178.5L, 178},
    {0.5L, 0},
    {1.5L, 2},
    {-0.5L, 0},
    {-1.5L, -2},
    {-2.5L, -2},
    {-3.5L, -4},
    {0.0L, 0},
    {-0.0L, 0},
    {2.4999L, 2},
    {2.5001L, 3},
    {-2.5001L, -3},
    {0x1.3ffffffffffffp+1L, 2},  // the double just below 2.5
    {0x1.4000000000001p+1L, 3},  // and just above
    {0x1.fffffffffffffp-2L, 0},  // the double just below 0.5: floor(v + 0.5) gives 1
    {-0x1.fffffffffffffp-2L, 0},
    {4503599627370495.5L, 4503599627370496},    // 2^52 - 0.5, odd below: up
    {-4503599627370495.5L, -4503599627370496},  // even below: stays
    {4503599627370497.0L, 4503599627370497},
    {1000000000000000000.5L, 1000000000000000000},
    {1000000000000000001.5L, 1000000000000000002},
};

// Each case in both precisions the program rounds in (in double where the
// value is one); volatile, so the compiler cannot fold the rounding at build
// time in the default mode.
void ExpectTable(const char* mode) {
  for (const RealCase& c : kReals) {
    volatile long double extended = c.v;
    EXPECT_EQ(RoundHalfEven(extended), c.want) << mode << ": " << double(c.v);
    const double narrow = double(c.v);
    if (static_cast<long double>(narrow) != c.v) continue;  // not a double
    volatile double d = narrow;
    EXPECT_EQ(RoundHalfEven(d), c.want) << mode << ": " << narrow;
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) { ExpectTable("to nearest"); }

TEST(RoundHalfEven, TheRoundingModeChangesNothing) { InDirectedRoundingModes(ExpectTable); }

// The integer quotient against the real one: every tie n / d = k + 1/2 is
// exact in long double, and every other quotient is at least 1 / d away
// from one, far beyond its precision.
TEST(DivideHalfEven, EveryQuotientOfTheMenuColoursAsTheRealRounding) {
  for (int d : {100, 2, 3, 8, 255})
    for (int n = 0; n <= 255 * 100; ++n)
      ASSERT_EQ(DivideHalfEven(n, d), RoundHalfEven(static_cast<long double>(n) / d)) << n << " / " << d;
  EXPECT_EQ(DivideHalfEven(50, 100), 0);
  EXPECT_EQ(DivideHalfEven(150, 100), 2);
  EXPECT_EQ(DivideHalfEven(1250, 100), 12);
  EXPECT_EQ(DivideHalfEven(1350, 100), 14);
}

// The 64-bit quotient against the real one, in every rounding mode: every
// channel quotient of the exact HSL conversion, c * 255 over 240 * 240 * 239
// (numerators beyond int), and ties and near-ties up to where the numerator
// nears 2^62. A tie k + 1/2 is exact in long double and every other
// quotient lies at least 1 / d from one, so the real division rounds the
// same in every mode.
void ExpectSixtyFourBitQuotients(const char* mode) {
  constexpr std::int64_t kHslDen = 240 * 240 * 239;
  for (std::int64_t c = 0; c <= kHslDen; ++c) {
    volatile long double real = static_cast<long double>(c * 255) / kHslDen;
    ASSERT_EQ(DivideHalfEven(c * 255, kHslDen), RoundHalfEven(real)) << mode << ": " << c << " * 255";
  }
  for (const std::int64_t d : {std::int64_t(2), std::int64_t(3), std::int64_t(1) << 31, (std::int64_t(1) << 62) / 7})
    for (const std::int64_t q : {std::int64_t(0), std::int64_t(1), std::int64_t(6), (std::int64_t(1) << 62) / d - 1})
      for (const std::int64_t rest : {d / 2 - 1, d / 2, d / 2 + 1}) {
        const std::int64_t n = q * d + rest;
        volatile long double real = static_cast<long double>(n) / static_cast<long double>(d);
        EXPECT_EQ(DivideHalfEven(n, d), RoundHalfEven(real)) << mode << ": " << n << " / " << d;
      }
}

TEST(DivideHalfEven, SixtyFourBitQuotientsAsTheRealRoundingInEveryMode) {
  ExpectSixtyFourBitQuotients("to nearest");
  InDirectedRoundingModes(ExpectSixtyFourBitQuotients);
  EXPECT_EQ(DivideHalfEven(std::int64_t(5) << 40, std::int64_t(2) << 40), 2);  // 2.5
  EXPECT_EQ(DivideHalfEven(std::int64_t(7) << 40, std::int64_t(2) << 40), 4);  // 3.5
}

}  // namespace
