// ExtendedFloat: hand-built rounding cases that hold everywhere, then
// random operations held against x87 long double where the host has it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

#include "colour/ExtendedFloat.h"
#include "colour/zox_wrn_utilz.h"

namespace {

using Ext = ExtendedFloat;

// x - base, exact when the difference fits 53 bits; lets a test read bits
// of an extended value that ToDouble would round away.
double Above(const Ext& x, double base) { return (x - Ext(base)).ToDouble(); }

TEST(ExtendedFloat, RoundsTiesAt64BitsToEven) {
  // 2^63 + 1.5 needs 65 bits: the odd 2^63 + 1 goes up to 2^63 + 2.
  EXPECT_EQ(Above(Ext(0x1p63) + Ext(1.5), 0x1p63), 2.0);
  // 2^63 + 2.5: the even neighbour is below.
  EXPECT_EQ(Above(Ext(0x1p63) + Ext(2.5), 0x1p63), 2.0);
  // A tie plus anything more goes up.
  EXPECT_EQ(Above(Ext(0x1p63) + Ext(2.5 + 0x1p-40), 0x1p63), 3.0);
  // A sum that carries past the top bit: (2^64 - 1) + (2^63 + 2) = 2^64 + 2^63 + 1
  // keeps bits down to 2^1, so the last bit is a tie and stays even.
  EXPECT_EQ(Above((Ext(0x1p64) - Ext(1.0)) + (Ext(0x1p63) + Ext(2.0)), 0x1p64 + 0x1p63), 0.0);
  EXPECT_EQ(Above((Ext(0x1p64) - Ext(1.0)) + (Ext(0x1p63) + Ext(4.0)), 0x1p64 + 0x1p63), 4.0);
  // (2^32 + 1)^2 = 2^64 + 2^33 + 1: the last bit is a tie and the kept one is even.
  const Ext a(0x1p32 + 1);
  EXPECT_EQ(Above(a * a, 0x1p64), 0x1p33);
  // (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3: tie with an odd kept bit goes up.
  EXPECT_EQ(Above(a * Ext(0x1p32 + 3), 0x1p64), 0x1p34 + 4);
}

TEST(ExtendedFloat, StoreRoundsTheExtendedValueNotTheExactOne) {
  // 1 + 2^-53 + 2^-65 first loses 2^-65 at 64 bits, leaving the 53-bit tie
  // 1 + 2^-53, which goes to the even 1. Rounding the exact sum straight to
  // double would give 1 + 2^-52.
  EXPECT_EQ((Ext(1.0) + Ext(0x1p-53 + 0x1p-65)).ToDouble(), 1.0);
  EXPECT_EQ((Ext(1.0) + Ext(0x1p-53 + 0x1p-63)).ToDouble(), 1.0 + 0x1p-52);
  EXPECT_EQ((Ext(1.0) + Ext(0x1p-52 + 0x1p-53)).ToDouble(), 1.0 + 0x1p-51);  // tie, odd -> up
}

TEST(ExtendedFloat, SignsAndZeros) {
  EXPECT_EQ((Ext(3.0) - Ext(3.0)).ToDouble(), 0.0);
  EXPECT_FALSE(std::signbit((Ext(3.0) - Ext(3.0)).ToDouble()));
  EXPECT_TRUE(std::signbit((Ext(-0.0) + Ext(-0.0)).ToDouble()));
  EXPECT_EQ((Ext(-6.0) / Ext(4.0)).ToDouble(), -1.5);
  EXPECT_EQ((Ext(-2.0) * Ext(-0.25)).ToDouble(), 0.5);
  EXPECT_EQ((Ext(1.0) - Ext(4.0)).ToDouble(), -3.0);
  // Cancellation down to the last bit of the 64: exact.
  EXPECT_EQ(Above(Ext(1.0) + Ext(0x1p-63), 1.0), 0x1p-63);
  // An addend far below the rounding point leaves the value alone.
  EXPECT_EQ((Ext(1.0) + Ext(0x1p-200)).ToDouble(), 1.0);
  EXPECT_EQ(Above(Ext(1.0) - Ext(0x1p-200), 1.0), 0.0);
}

// Hardware reference, built from the same steps.
template <class T>
T Build(std::mt19937_64& random, int kind) {
  auto integer = [&random](int bits) { return static_cast<double>(random() >> (64 - bits)) + 1; };
  switch (kind) {
    case 0: {                               // full 64-bit significands, as from the models' divisions
      const double dividend = integer(53);  // operand order must not depend on T
      return T(dividend) / T(integer(20));
    }
    case 1: {  // few bits set far apart: additions then hit ties and long shifts
      const int e1 = static_cast<int>(random() % 140) - 70;
      const int e2 = static_cast<int>(random() % 140) - 70;
      const double sign = (random() & 1) != 0 ? -1.0 : 1.0;
      return T(std::ldexp(1.0, e1)) + T(sign * std::ldexp(1.0, e2));
    }
    default: {  // small integers and their ratios, as in the colour models
      const double dividend = integer(9) - 256;
      return T(dividend) / T(integer(8));
    }
  }
}

std::pair<double, double> Split(const Ext& x) {
  const double hi = x.ToDouble();
  return {hi, (x - Ext(hi)).ToDouble()};
}

std::pair<double, double> Split(long double x) {
  const double hi = static_cast<double>(x);
  return {hi, static_cast<double>(x - hi)};
}

TEST(ExtendedFloat, AgreesWithX87OnRandomOperations) {
  if constexpr (!kHasNativeExtended) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  } else {
    constexpr int kRounds = 300000;
    int failures = 0;
    // Two generators in step give the same operands to both sides.
    std::mt19937_64 ra(20240611), rb(20240611);
    for (int round = 0; round < kRounds; ++round) {
      const int kindA = round % 3, kindB = (round / 3) % 3;
      const Ext xa = Build<Ext>(ra, kindA), ya = Build<Ext>(ra, kindB);
      const long double xb = Build<long double>(rb, kindA), yb = Build<long double>(rb, kindB);
      ASSERT_EQ(Split(xa), Split(xb)) << "operand, round " << round;
      const std::pair<std::pair<double, double>, std::pair<double, double>> results[] = {
          {Split(xa + ya), Split(xb + yb)},
          {Split(xa - ya), Split(xb - yb)},
          {Split(xa * ya), Split(xb * yb)},
          {yb == 0 ? Split(xa) : Split(xa / ya), yb == 0 ? Split(xb) : Split(xb / yb)},
      };
      const int operations = yb == 0 ? 3 : 4;  // no division by zero
      for (int op = 0; op < operations; ++op) {
        if (results[op].first != results[op].second && ++failures <= 10) {
          ADD_FAILURE() << "round " << round << " operation "
                        << "+-*/"[op] << ": " << std::hexfloat << results[op].first.first << " + "
                        << results[op].first.second << " instead of " << results[op].second.first << " + "
                        << results[op].second.second;
        }
      }
    }
    EXPECT_EQ(failures, 0);
  }
}

}  // namespace
