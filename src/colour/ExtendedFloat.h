// ExtendedFloat: a portable stand-in for the x87 80-bit extended format.
//
// The colour models compute each stored double through one or more steps
// in 64-bit-significand arithmetic and only then round to 53 bits. Where
// `long double` is not that format (MSVC, ARM, quad-precision targets) this
// type does the same in integer code, so the double results are bit-exact
// on every platform.
//
// A value is (-1)^negative * significand * 2^exponent with a 64-bit
// significand whose top bit is set, or zero. Each of + - * / returns the
// exact result rounded once to 64 bits, to nearest with ties to even, as an
// x87 unit with precision control at 64 bits does. ToDouble then rounds once
// more to 53 bits, like an x87 store to a double in memory; that second
// rounding is deliberate, it is what the models are defined by.
//
// Range: the exponent is a plain int, so the extended steps never overflow
// or underflow (the x87 format's own range is far wider than double's and
// the colour models stay between about 1e-3 and 1e5). ToDouble rounds
// subnormal and overflowing results as an x87 store does. Infinity and NaN
// are not represented; converting one, or dividing by zero, is a programmer
// error (assert). No state, no exceptions.
#pragma once

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

// Everything is inline and constexpr: the colour models build many
// temporaries from constants, and out-of-line calls cost more than the
// arithmetic itself.
class ExtendedFloat {
 public:
  constexpr ExtendedFloat() = default;
  // Exact: every finite double fits a 64-bit significand.
  constexpr explicit ExtendedFloat(double value);

  // Rounded to 53 bits, to nearest with ties to even.
  constexpr double ToDouble() const;

  friend constexpr ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b);
  friend constexpr ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b);
  friend constexpr ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b);
  friend constexpr ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b);
  constexpr ExtendedFloat operator-() const { return ExtendedFloat(!negative_, exponent_, significand_); }

 private:
  constexpr ExtendedFloat(bool negative, int exponent, std::uint64_t significand)
      : negative_(negative), exponent_(exponent), significand_(significand) {}

  bool negative_ = false;
  int exponent_ = 0;               // value = significand * 2^exponent
  std::uint64_t significand_ = 0;  // 0, or bit 63 set
};

// Implementation. Every operation forms its exact result as a 128-bit value
// (plus a sticky bit where bits fall off the end) and rounds it once; nothing
// goes through the host's floating-point unit.
namespace ExtendedFloatDetail {

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;

// IEEE double layout.
inline constexpr int kDoubleBias = 1023;
inline constexpr int kMinNormalExponent = -1022;
inline constexpr int kMaxExponent = 1023;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
inline constexpr std::uint64_t kFractionMask = kHiddenBit - 1;

struct Rounded {
  int exponent;
  std::uint64_t significand;
};

// hi:lo has bit 127 set; the value is hi:lo * 2^(exponent - 64). Any bits
// below lo are already folded into lo's lowest bit, which is far below the
// rounding point, so "lo != 0 beyond the guard bit" is a true sticky test.
constexpr Rounded RoundTo64(std::uint64_t hi, std::uint64_t lo, int exponent) {
  const bool guard = (lo & kTopBit) != 0;
  const bool sticky = (lo << 1) != 0;
  if (guard && (sticky || (hi & 1) != 0)) {
    ++hi;
    if (hi == 0) {  // carried out of 64 bits: 1.111..1 rounded up to 10.0
      hi = kTopBit;
      ++exponent;
    }
  }
  return {exponent, hi};
}

// Full 64 x 64 -> 128-bit product from 32-bit halves.
constexpr void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
  const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  lo = (mid << 32) | (p00 & kLow32);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// (u1:u0) / v for a divisor with its top bit set and u1 < v, so the quotient
// fits 64 bits. Two steps of schoolbook division in 32-bit digits, each digit
// estimated from the divisor's top half and corrected at most twice.
constexpr std::uint64_t DivideWide(std::uint64_t u1, std::uint64_t u0, std::uint64_t v, std::uint64_t& remainder) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t vn1 = v >> 32, vn0 = v & kLow32;
  const std::uint64_t un1 = u0 >> 32, un0 = u0 & kLow32;

  std::uint64_t q1 = u1 / vn1;
  std::uint64_t rhat = u1 - q1 * vn1;
  while (q1 >= base || q1 * vn0 > ((rhat << 32) | un1)) {
    --q1;
    rhat += vn1;
    if (rhat >= base) break;
  }
  const std::uint64_t un21 = (u1 << 32) + un1 - q1 * v;  // wraps by design

  std::uint64_t q0 = un21 / vn1;
  rhat = un21 - q0 * vn1;
  while (q0 >= base || q0 * vn0 > ((rhat << 32) | un0)) {
    --q0;
    rhat += vn1;
    if (rhat >= base) break;
  }
  remainder = (un21 << 32) + un0 - q0 * v;
  return (q1 << 32) | q0;
}

}  // namespace ExtendedFloatDetail

constexpr ExtendedFloat::ExtendedFloat(double value) {
  using namespace ExtendedFloatDetail;
  // Read the fields directly: frexp and ldexp are library calls and would
  // dominate the cost of the colour models.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  negative_ = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & kFractionMask;
  assert(biased != 0x7FF && "ExtendedFloat: infinity and NaN are not represented");
  if (biased == 0) {
    if (fraction == 0) return;
    const int zeros = std::countl_zero(fraction);  // subnormal: normalise
    significand_ = fraction << zeros;
    exponent_ = kMinNormalExponent - 52 - zeros;
    return;
  }
  significand_ = ((fraction | kHiddenBit) << 11);
  exponent_ = biased - kDoubleBias - 63;
}

constexpr double ExtendedFloat::ToDouble() const {
  using namespace ExtendedFloatDetail;
  if (significand_ == 0) return negative_ ? -0.0 : 0.0;
  // The value is significand * 2^exponent with the top bit at 2^(exponent + 63).
  const int top = exponent_ + 63;
  // A store keeps 53 bits, fewer when the result is subnormal; it rounds once
  // from the extended value either way.
  const int dropped = top >= kMinNormalExponent ? 11 : 11 + kMinNormalExponent - top;
  if (dropped > 64) return negative_ ? -0.0 : 0.0;  // below half the smallest subnormal
  std::uint64_t kept = dropped == 64 ? 0 : significand_ >> dropped;
  const std::uint64_t rest = dropped == 64 ? significand_ : significand_ & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  int exponent = exponent_ + dropped;  // value is now kept * 2^exponent
  if (kept == (std::uint64_t{1} << 53)) {
    kept >>= 1;
    ++exponent;
  }
  const int keptTop = exponent + 52;  // exponent of bit 52, meaningful when kept is normal
  if (dropped == 11 && keptTop <= kMaxExponent) {
    const std::uint64_t bits = (std::uint64_t{negative_} << 63) |
                               (static_cast<std::uint64_t>(keptTop + kDoubleBias) << 52) | (kept & kFractionMask);
    return std::bit_cast<double>(bits);
  }
  // Subnormal or overflowing results: exact scaling of an exact integer.
  const double magnitude = std::ldexp(static_cast<double>(kept), exponent);
  return negative_ ? -magnitude : magnitude;
}

constexpr ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b) {
  using namespace ExtendedFloatDetail;
  if (b.significand_ == 0) {
    // x + 0 = x, except that -0 + +0 is +0 under round to nearest.
    if (a.significand_ == 0) return ExtendedFloat(a.negative_ && b.negative_, 0, 0);
    return a;
  }
  if (a.significand_ == 0) return b;

  // x is the operand of larger magnitude; normalised significands make the
  // exponent decide first.
  const bool aLarger = a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.significand_ >= b.significand_);
  const ExtendedFloat& x = aLarger ? a : b;
  const ExtendedFloat& y = aLarger ? b : a;

  // Align y below x in 128 bits; bits shifted past the end are jammed into
  // the lowest bit, which keeps the rounding decision exact.
  const long long shift = static_cast<long long>(x.exponent_) - y.exponent_;
  std::uint64_t yHi = 0, yLo = 0;
  if (shift == 0) {
    yHi = y.significand_;
  } else if (shift < 64) {
    yHi = y.significand_ >> shift;
    yLo = y.significand_ << (64 - shift);
  } else if (shift == 64) {
    yLo = y.significand_;
  } else if (shift < 128) {
    yLo = y.significand_ >> (shift - 64);
    if ((y.significand_ << (128 - shift)) != 0) yLo |= 1;
  } else {
    yLo = 1;
  }

  std::uint64_t hi = x.significand_;
  std::uint64_t lo = 0;
  int exponent = x.exponent_;
  if (x.negative_ == y.negative_) {
    lo = yLo;  // 0 + yLo, no carry
    hi += yHi;
    if (hi < yHi) {  // carry out of bit 127: shift right one, keeping the lost bit sticky
      lo = (lo >> 1) | (hi << 63) | (lo & 1);
      hi = (hi >> 1) | kTopBit;
      ++exponent;
    }
  } else {
    lo = 0 - yLo;
    hi = hi - yHi - (yLo != 0 ? 1 : 0);
    if (hi == 0 && lo == 0) return ExtendedFloat(false, 0, 0);
    // Heavy cancellation only happens when the operands were close, and
    // then nothing was jammed, so the shift below loses no information.
    if (hi == 0) {
      hi = lo;
      lo = 0;
      exponent -= 64;
    }
    const int zeros = std::countl_zero(hi);
    if (zeros > 0) {
      hi = (hi << zeros) | (lo >> (64 - zeros));
      lo <<= zeros;
      exponent -= zeros;
    }
  }
  const Rounded r = RoundTo64(hi, lo, exponent);
  return ExtendedFloat(x.negative_, r.exponent, r.significand);
}

constexpr ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b) { return a + (-b); }

constexpr ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b) {
  using namespace ExtendedFloatDetail;
  const bool negative = a.negative_ != b.negative_;
  if (a.significand_ == 0 || b.significand_ == 0) return ExtendedFloat(negative, 0, 0);
  std::uint64_t hi = 0, lo = 0;
  MultiplyWide(a.significand_, b.significand_, hi, lo);
  int exponent = a.exponent_ + b.exponent_ + 64;
  if ((hi & kTopBit) == 0) {  // product of two [1, 2) values lies in [1, 4)
    hi = (hi << 1) | (lo >> 63);
    lo <<= 1;
    --exponent;
  }
  const Rounded r = RoundTo64(hi, lo, exponent);
  return ExtendedFloat(negative, r.exponent, r.significand);
}

constexpr ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b) {
  using namespace ExtendedFloatDetail;
  assert(b.significand_ != 0 && "ExtendedFloat: division by zero");
  const bool negative = a.negative_ != b.negative_;
  if (a.significand_ == 0) return ExtendedFloat(negative, 0, 0);

  // Scale the dividend so the quotient lands in [2^63, 2^64): by 2^64 when
  // its significand is the smaller one, by 2^63 otherwise.
  const std::uint64_t dividend = a.significand_, divisor = b.significand_;
  std::uint64_t remainder = 0;
  std::uint64_t quotient = 0;
  int exponent = a.exponent_ - b.exponent_;
  if (dividend < divisor) {
    quotient = DivideWide(dividend, 0, divisor, remainder);
    exponent -= 64;
  } else {
    quotient = DivideWide(dividend >> 1, dividend << 63, divisor, remainder);
    exponent -= 63;
  }
  // Exact value is quotient + remainder / divisor; compare the remainder
  // with half the divisor without overflowing. A quotient is never exactly
  // halfway: that would make the odd 65-bit 2 * quotient + 1 divide the odd
  // part of the dividend, which has at most 64 bits.
  const std::uint64_t rest = divisor - remainder;
  if (remainder > rest) {
    ++quotient;
    if (quotient == 0) {
      quotient = kTopBit;
      ++exponent;
    }
  }
  return ExtendedFloat(negative, exponent, quotient);
}
