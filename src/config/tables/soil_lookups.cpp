/*
 * Converts between water content, suction and conductivity by interpolating between neighbouring
 * points of a layer's curves. The curves have to be built first, and input beyond their ends gets
 * a fixed end value, not an extrapolated one.
 */
#include "config/tables/soil_lookups.h"

#include <algorithm>

#include "framework/base/numbers.h"

namespace zoravi {
namespace {

/// `saturated` is the value for a water content above the curve.
double AtTheta(const SoilLayer& layer, const SoilCurve& values, double theta, double saturated) {
  if (theta <= layer.theta.back()) return values.back();
  for (std::size_t wet = 0, dry = 1; dry < values.size(); ++wet, ++dry) {
    // The strict comparison on the dry side passes over pairs of equal theta, so the interval
    // handed to Interpolate has a width above zero.
    if (layer.theta[wet] >= theta && theta > layer.theta[dry]) {
      return Interpolate(layer.theta[dry], values[dry], layer.theta[wet], values[wet], theta);
    }
  }
  return saturated;
}

}  // namespace

double GetSuctionAtTheta(const SoilLayer& layer, double theta) {
  return AtTheta(layer, kSuctionPoints, theta, 0);
}

double GetRelativeConductivityAtTheta(const SoilLayer& layer, double theta) {
  return AtTheta(layer, layer.relative_conductivity, theta, 1);
}

double GetThetaAtSuction(const SoilLayer& layer, double suction) {
  // Finds the first point above the suction: 0.25 gives index 10 (0.3), so the result lies between
  // points 9 and 10. From 150 on there is none.
  const auto above = std::upper_bound(kSuctionPoints.begin(), kSuctionPoints.end(), suction);
  if (above == kSuctionPoints.begin()) return layer.theta.front();
  if (above == kSuctionPoints.end()) return layer.theta.back();
  const std::size_t dry = above - kSuctionPoints.begin();
  return Interpolate(kSuctionPoints[dry - 1], layer.theta[dry - 1], kSuctionPoints[dry],
                     layer.theta[dry], suction);
}

}  // namespace zoravi
