#pragma once

#include <array>
#include <iosfwd>

// Guarded arithmetic for mixing substances, and a report for tracing a floating-point fault.

namespace zoravi {

constexpr double Multiply(double x, double y) { return x * y; }

/// 0 when the weights add up to 0.
constexpr double WeightedMean(double x, double y, double x_weight, double y_weight) {
  const double weight = x_weight + y_weight;
  return weight == 0 ? 0 : (x * x_weight + y * y_weight) / weight;
}

/// What a concentration x becomes when z of the amount y evaporates; 0 when nothing is left.
constexpr double ScaledRatio(double x, double y, double z) { return y == z ? 0 : x * y / (y - z); }

enum class FpeState { kClear, kRaised, kReported };

/// Prints the caller's indices and operands once after a floating-point exception was raised.
void ReportFpe(FpeState& state, const std::array<int, 4>& indices,
               const std::array<double, 5>& operands, std::ostream& out);

}  // namespace zoravi
