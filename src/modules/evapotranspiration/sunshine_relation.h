#pragma once

#include <algorithm>
#include <array>

namespace zoravi {

/// The coefficients of x⁰ to x³.
using Cubic = std::array<float, 4>;

/// Ties the relative sunshine duration to the relative radiation, which is the global radiation
/// over that of a clear sky: the formula of Ångström (1924), extended to a cubic in each direction.
struct SunshineRelation {
  Cubic radiation{};    // a0 to a3: the relative radiation by the sunshine
  Cubic sunshine{};     // CS0 to CS3: the sunshine by the relative radiation
  float threshold = 0;  // the relative radiation up to which the sun does not shine

  /// The relative radiation under an overcast sky.
  double DiffuseShare() const { return radiation[0]; }
  /// What sunshine adds to that.
  double DirectShare(double s) const {
    return radiation[1] * s + radiation[2] * s * s + radiation[3] * s * s * s;
  }

  float SunshineAt(float t) const {
    const float s = sunshine[0] + sunshine[1] * t + sunshine[2] * t * t + sunshine[3] * t * t * t;
    return t > threshold ? std::clamp(s, 0.F, 1.F) : 0;
  }
};

/// Checks the coefficients and finds the threshold.
SunshineRelation MakeSunshineRelation(const Cubic& radiation, const Cubic& sunshine);

}  // namespace zoravi
