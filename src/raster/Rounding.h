// Rounding: integers from reals and from quotients, halves to the even
// neighbour (12.5 -> 12, 13.5 -> 14, -0.5 -> 0, -2.5 -> -2), the one rule by
// which the program rounds every figure it shows or paints.
//
// Done by hand rather than with std::nearbyint or std::rint, which follow
// the floating-point rounding mode of the moment (a library or plug-in may
// change it): floor does not depend on that mode, and a tie n + 0.5 leaves
// the fraction 0.5 exactly, so the result is the same in every mode. No Qt.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

// The nearest integer to v, a half to the even neighbour; |v| < 2^63.
template <std::floating_point Real>
long long RoundHalfEven(Real v) {
  const Real below = std::floor(v);
  const Real fraction = v - below;
  long long n = static_cast<long long>(below);
  if (fraction > Real(0.5) || (fraction == Real(0.5) && n % 2 != 0)) ++n;
  return n;
}

namespace rounding_detail {
template <class Int>
constexpr Int DivideHalfEven(Int n, Int d) {
  Int q = n / d;
  const Int twiceRest = 2 * (n % d);
  if (twiceRest > d || (twiceRest == d && q % 2 != 0)) ++q;
  return q;
}
}  // namespace rounding_detail

// The nearest integer to n / d for n >= 0 and 0 < d <= 2^30, a half to the
// even neighbour, in integers only.
constexpr int DivideHalfEven(int n, int d) { return rounding_detail::DivideHalfEven(n, d); }

// The same for quotients whose numerator outgrows int (exact fractions over
// large common denominators): n >= 0 and 0 < d <= 2^62.
constexpr std::int64_t DivideHalfEven(std::int64_t n, std::int64_t d) { return rounding_detail::DivideHalfEven(n, d); }
