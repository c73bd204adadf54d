#pragma once

namespace zoravi {

/// The largest size of an input value that the model takes. Nothing in a catchment comes near it,
/// and the statistics of a grid, in single precision, would overflow on the squares of larger ones.
constexpr float kLargestInputValue = 1e10;

/// The value at x on the line through (x0, y0) and (x1, y1); y0 when the two x are equal.
constexpr double Interpolate(double x0, double y0, double x1, double y1, double x) {
  return x1 == x0 ? y0 : y0 * (x1 - x) / (x1 - x0) + y1 * (x - x0) / (x1 - x0);
}

/// A number from outside cut toward zero to an int. Unlike a cast it is defined for every value:
/// what an int cannot hold becomes plus or minus a thousand million.
constexpr int TruncateToInt(double value) {
  constexpr int kLimit = 1'000'000'000;
  return value >= kLimit ? kLimit : value > -kLimit ? static_cast<int>(value) : -kLimit;
}

}  // namespace zoravi
