#include "routing/channel/hydraulics.h"

#include <algorithm>
#include <cmath>

namespace zoravi {
namespace {

constexpr int kMostPasses = 50;
constexpr double kVelocityTolerance = 0.005;  // m/s
constexpr double kLevelTolerance = 0.01;      // m

}  // namespace

SectionFlow ManningIteration(double discharge, double velocity, const FlowSection& section,
                             double root_slope) {
  SectionFlow flow{.discharge = discharge, .velocity = velocity};
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const double previous = flow.velocity;
    const double area = previous > 0 ? discharge / previous : 0;
    flow.depth = area / section.width;
    const double perimeter = 2 * flow.depth + section.width;
    flow.radius = perimeter > 0 ? area / perimeter : 0;
    // The exponent of the radius is 2/3 to five digits.
    flow.velocity =
        flow.radius > 0 ? section.strickler * std::pow(flow.radius, 0.66667) * root_slope : 0;
    if (std::abs(flow.velocity - previous) <= kVelocityTolerance) break;
  }
  return flow;
}

UniformFlow SolveUniformFlow(double discharge, double velocity, const CrossSection& shape) {
  const SectionFlow undivided = ManningIteration(discharge, velocity, shape.main, shape.root_slope);
  if (undivided.depth <= shape.bankfull_depth) return {undivided, {}};

  SectionFlow main = undivided;
  SectionFlow flood{.velocity = main.velocity};
  for (int pass = 0; pass < kMostPasses; ++pass) {
    // What stands above the mean of the two levels moves across, as far as both sections carry it.
    const double mean_level = (main.depth + flood.depth + shape.bankfull_depth) * 0.5;
    const double moved = (main.depth - mean_level) * std::min(shape.main.width * main.velocity,
                                                              shape.flood.width * flood.velocity);
    // A trickle slower than the tolerance has no depth exact enough to be divided by.
    if (moved >= main.discharge) return {undivided, {}};
    main = ManningIteration(main.discharge - moved, main.velocity, shape.main, shape.root_slope);
    flood =
        ManningIteration(flood.discharge + moved, flood.velocity, shape.flood, shape.root_slope);
    if (std::abs(main.depth - flood.depth - shape.bankfull_depth) <= kLevelTolerance) break;
  }
  return {main, flood};
}

}  // namespace zoravi
