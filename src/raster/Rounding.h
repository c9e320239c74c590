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

// The nearest integer to v, a half to the even neighbour; |v| < 2^63.
template <std::floating_point Real>
long long RoundHalfEven(Real v) {
  const Real below = std::floor(v);
  const Real fraction = v - below;
  long long n = static_cast<long long>(below);
  if (fraction > Real(0.5) || (fraction == Real(0.5) && n % 2 != 0)) ++n;
  return n;
}

// The nearest integer to n / d for n >= 0 and 0 < d <= 2^30, a half to the
// even neighbour, in integers only.
constexpr int DivideHalfEven(int n, int d) {
  int q = n / d;
  const int twiceRest = 2 * (n % d);
  if (twiceRest > d || (twiceRest == d && q % 2 != 0)) ++q;
  return q;
}

// The same for n >= 0 and 0 < d <= 2^61.
constexpr long long DivideHalfEven(long long n, long long d) {
  long long q = n / d;
  const long long twiceRest = 2 * (n % d);
  if (twiceRest > d || (twiceRest == d && q % 2 != 0)) ++q;
  return q;
}
