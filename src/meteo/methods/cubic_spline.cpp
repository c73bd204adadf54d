/*
 * Fits cubic splines through nodes along one axis and evaluates them. Fitting cuts the nodes into
 * stretches at gaps and backward steps and stores a second derivative in each node; evaluation
 * needs only these, the values and the positions. It must therefore follow a fit of the same
 * nodes, and a changed value calls for a new fit.
 */
#include "meteo/methods/cubic_spline.h"

#include <cmath>
#include <limits>

#include "framework/base/error.h"

namespace zoravi {
namespace {

double Slope(const SplineNode& from, const SplineNode& to) {
  return (to.value - from.value) / (to.position - from.position);
}

// The test for gaps comes first, so equal positions are an error only between two nodes that both
// have values. `upper` counts from 0, but the message counts from 1.
bool AreJoined(std::span<const SplineNode> nodes, std::size_t upper) {
  const SplineNode& low = nodes[upper - 1];
  const SplineNode& high = nodes[upper];
  if (std::isnan(low.value) || std::isnan(high.value)) return false;
  if (low.position == high.position) {
    Fail(ExitCode::kSplineNodesCoincide,
         "The two input coordinates {:g} (index {}) \nand {:g} (index {}) for the "
         "1-D-Splineevaluation are the same!\n",
         low.position, upper, high.position, upper + 1);
  }
  return low.position < high.position;
}

}  // namespace

// The first derivative is continuous at each inner node, which gives a tridiagonal system. The
// forward sweep writes each second derivative as `elimination` times the next one plus a constant.
void SplineSecondDerivatives(std::span<SplineNode> nodes, EndSlopes slopes) {
  SplineNode& first = nodes.front();
  first.elimination = first.second_derivative = 0;
  if (nodes.size() == 1) return;
  if (slopes.first) {
    first.elimination = -0.5;
    first.second_derivative =
        3 * (Slope(first, nodes[1]) - *slopes.first) / (nodes[1].position - first.position);
  }

  const std::size_t last = nodes.size() - 1;
  for (std::size_t k = 1; k < last; ++k) {
    const SplineNode& before = nodes[k - 1];
    const double width = nodes[k + 1].position - before.position;
    const double share = (nodes[k].position - before.position) / width;
    // With strictly monotonic positions `share` lies between 0 and 1 and `elimination` stays above
    // -1 and at most 0, so the pivot is above 1 and the sweep needs no row exchanges.
    const double pivot = share * before.elimination + 2;
    const double bend = Slope(nodes[k], nodes[k + 1]) - Slope(before, nodes[k]);
    nodes[k].elimination = (share - 1) / pivot;
    nodes[k].second_derivative = (6 * bend / width - share * before.second_derivative) / pivot;
  }

  // A natural end is 0; the sweep back then turns each constant into the final second derivative.
  nodes[last].second_derivative = 0;
  if (slopes.last) {
    const SplineNode& before = nodes[last - 1];
    const double bend = *slopes.last - Slope(before, nodes[last]);
    nodes[last].second_derivative =
        (6 * bend / (nodes[last].position - before.position) - before.second_derivative) /
        (before.elimination + 2);
  }
  for (std::size_t k = last; k-- > 0;) {
    nodes[k].second_derivative += nodes[k].elimination * nodes[k + 1].second_derivative;
  }
}

void FitSplines(std::span<SplineNode> nodes) {
  std::size_t begin = 0;
  // `end` runs one past the last node to close the last stretch. With a gap at node 2 of 0 to 4,
  // the stretches are 0 to 1, 2 alone, and 3 to 4.
  for (std::size_t end = 1; end <= nodes.size(); ++end) {
    if (end < nodes.size() && AreJoined(nodes, end)) continue;
    SplineSecondDerivatives(nodes.subspan(begin, end - begin));
    begin = end;
  }
}

// `hint` must be a valid index on entry. Positions asked for in sequence move it by few steps.
float EvaluateSplines(std::span<const SplineNode> nodes, double position, int& hint) {
  const int last = static_cast<int>(nodes.size()) - 1;
  while (hint > 0 && nodes[hint].position > position) --hint;
  while (hint < last && nodes[hint + 1].position <= position) ++hint;
  if (hint >= last || nodes[hint].position > position) {
    return std::numeric_limits<float>::quiet_NaN();
  }

  const SplineNode& low = nodes[hint];
  const SplineNode& high = nodes[hint + 1];
  const double width = high.position - low.position;
  const double a = (high.position - position) / width;
  const double b = (position - low.position) / width;
  const double bulge =
      (a * a * a - a) * low.second_derivative + (b * b * b - b) * high.second_derivative;
  // Nodes at 0, 1, 2 with values 0, 1, 0 have a second derivative of -3 in the middle; at 0.5 this
  // gives 0.5 + 1.125 / 6 = 0.6875. A NaN at either node carries through to the result.
  return static_cast<float>(a * low.value + b * high.value + bulge * (width * width) / 6);
}

}  // namespace zoravi
