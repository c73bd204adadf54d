#pragma once

#include <bit>
#include <cstdint>

// Elementary functions without branches, tables or calls, so that the loops that use them can be
// vectorised. They pay only there: in a scalar loop those of <cmath> are faster.

namespace zoravi {
namespace vector_math_detail {

// ln 2 in two parts. The first is short enough for its product with any exponent to be exact.
inline constexpr double kLn2High = 0x1.62e42feep-1;
inline constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
inline constexpr double kInverseLn2 = 0x1.71547652b82fep0;
inline constexpr int kFractionBits = 52;
inline constexpr std::uint64_t kExponentBias = 1023;
// A small number that is added to this is rounded to a whole one, which the lowest bits then hold.
inline constexpr double kRounder = 0x1.8p52;

inline double Round(double x) { return (x + kRounder) - kRounder; }

/// For a whole `exponent` from -1022 to 1023.
inline double PowerOfTwo(double exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(exponent + kRounder);
  return std::bit_cast<double>((bits + kExponentBias) << kFractionBits);
}

}  // namespace vector_math_detail

/// `value`, or 0 unless `condition` holds. The compiler turns `?:` into branches, along which it
/// may rearrange a long loop until it can no longer vectorise it; this leaves it none.
inline float ZeroUnless(bool condition, float value) {
  const std::uint32_t mask = -static_cast<std::uint32_t>(condition);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & mask);
}

/// e to the power of any x, to about one unit in the last place.
inline double Exp(double x) {
  using namespace vector_math_detail;
  // Beyond these limits the result is 0 or infinite anyway.
  x = x < -746 ? -746 : x;
  x = x > 710 ? 710 : x;

  // e^x = 2^k e^r, with r so small that its Taylor series can end at the 13th power.
  const double k = Round(x * kInverseLn2);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double low = (1. / 2 + 1. / 6 * r) + (1. / 24 + 1. / 120 * r) * r2;
  const double middle = (1. / 720 + 1. / 5040 * r) + (1. / 40320 + 1. / 362880 * r) * r2;
  const double high =
      (1. / 3628800 + 1. / 39916800 * r) + (1. / 479001600 + 1. / 6227020800 * r) * r2;
  const double series = 1 + (r + r2 * (low + r4 * (middle + r4 * high)));

  // 2^k itself may lie outside the range of a double.
  const double half = Round(k / 2);
  return series * PowerOfTwo(half) * PowerOfTwo(k - half);
}

/// The natural logarithm of a finite x of at least 1e-307, to about two units in the last place.
/// Any other x gives a number without meaning.
inline double Log(double x) {
  using namespace vector_math_detail;
  // x = 2^k m, with m between the square roots of 1/2 and 2.
  constexpr auto kOffset =
      std::bit_cast<std::uint64_t>(1.0) - std::bit_cast<std::uint64_t>(0x1.6a09e667f3bcdp-1);
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t exponent = ((bits + kOffset) >> kFractionBits) - kExponentBias;
  const double k =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(kRounder) + exponent) - kRounder;
  const auto m = std::bit_cast<double>(bits - (exponent << kFractionBits));

  // ln m = 2 (s + s^3/3 + s^5/5 + ...)
  const double s = (m - 1) / (m + 1);
  const double s2 = s * s;
  const double s4 = s2 * s2;
  const double s8 = s4 * s4;
  const double low = (2. / 3 + 2. / 5 * s2) + (2. / 7 + 2. / 9 * s2) * s4;
  const double middle = (2. / 11 + 2. / 13 * s2) + (2. / 15 + 2. / 17 * s2) * s4;
  const double high = 2. / 19 + 2. / 21 * s2;
  const double tail = s * s2 * (low + s8 * (middle + s8 * high));
  return k * kLn2High + (2 * s + (tail + k * kLn2Low));
}

}  // namespace zoravi
