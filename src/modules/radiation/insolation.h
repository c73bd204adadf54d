#pragma once

#include <algorithm>
#include <cmath>

#include "framework/base/vector_math.h"

// Direct sunlight on an inclined surface (after Oke 1987, Boundary Layer Climates, appendix A1).
// The correction factor of a step is what a cell receives in all sub-steps, divided by what level,
// open ground receives.

namespace zoravi {

/// A vector of length 1.
struct Direction {
  double east;
  double north;
  double up;
};

/// Both in radians, the azimuth clockwise from north. The normal of a slope has its aspect as
/// azimuth and its slope angle as zenith angle.
inline Direction DirectionOf(double azimuth, double zenith) {
  return {.east = std::sin(zenith) * std::sin(azimuth),
          .north = std::sin(zenith) * std::cos(azimuth),
          .up = std::cos(zenith)};
}

inline double CosAngle(const Direction& a, const Direction& b) {
  return a.up * b.up + a.east * b.east + a.north * b.north;
}

/// The energy (Wh/m²) that a surface facing the sun receives in `hours` under a clear sky. The sun
/// counts from an `elevation` (radians) of one degree on.
inline float ClearSkyRadiation(float hours, double elevation, double cos_zenith) {
  constexpr double kSolarConstant = 1367;  // W/m²
  constexpr double kTransmissivity = 0.86;
  if (elevation <= 0.017) return 0;
  return static_cast<float>(hours * kSolarConstant * std::pow(kTransmissivity, 0.9 / cos_zenith));
}

/// The share of that energy which reaches a cell outside the shadows: at most five times that of
/// level ground. Under an overcast sky every slope that faces the sun counts as level.
inline double ReceivedShare(float cos_incidence, double cos_zenith, float relative_sunshine) {
  const float share = relative_sunshine < 0.1 ? static_cast<float>(cos_zenith) : cos_incidence;
  return cos_incidence > 0 ? std::min<double>(share, 5 * cos_zenith) : 0;
}

/// How much warmer (K) than level ground a cell with the correction `factor` is in a step with sun.
inline double TemperatureShift(float factor, float spread_factor, float relative_sunshine) {
  const double logarithm = Log(factor);
  return spread_factor * (factor > 0.2 ? logarithm : -1.6094) * relative_sunshine;
}

}  // namespace zoravi
