#pragma once

#include <optional>
#include <span>

namespace zoravi {

struct SplineNode {
  double position = 0;
  float value = 0;  // NaN: a gap
  double second_derivative = 0;
  double elimination = 0;  // scratch of the tridiagonal solution
};

/// The first derivatives at the two ends; a natural end, which is straight, has none.
struct EndSlopes {
  std::optional<double> first{};
  std::optional<double> last{};
};

/// Finds the second derivatives of the cubic spline through one or more nodes, whose positions must
/// all rise or all fall.
void SplineSecondDerivatives(std::span<SplineNode> nodes, EndSlopes slopes = {});

/// Natural cubic splines through rising positions, one for each stretch between gaps. A position
/// that falls back ends a stretch as well; two equal ones end the run.
void FitSplines(std::span<SplineNode> nodes);

/// The value of such splines; NaN beside a gap, before the first node, and from the last one on.
/// `hint` is the interval to try first, and becomes the one that was found.
float EvaluateSplines(std::span<const SplineNode> nodes, double position, int& hint);

}  // namespace zoravi
