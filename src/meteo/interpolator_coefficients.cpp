/*
 * Hands out the regression coefficients of a region and takes replacements, working directly on
 * the regression files the interpolator holds. For methods without regression, reading yields the
 * variable's own missing value throughout and writing does nothing.
 */
#include "meteo/interpolator.h"

// Access to the regressions from outside; a run does not use it.

namespace zoravi {

RegressionCoefficients Interpolator::GetRegressionCoefficients(int region) const {
  if (settings_.UsesRegression()) return inputs_.regression_files.at(region).coefficients();
  const float missing = settings_.bound.missing();
  const AltitudeLine line{missing, missing};
  return {.zones = {line, line, line},
          .zone_limit1 = missing,
          .zone_limit2 = missing,
          .trend_constant = missing};
}

void Interpolator::SetRegressionCoefficients(int region,
                                             const RegressionCoefficients& coefficients) {
  if (!settings_.UsesRegression()) return;
  // A reference, so that the assignments reach the stored coefficients; zone_limit1 and
  // trend_constant keep their values.
  RegressionCoefficients& current = inputs_.regression_files.at(region).coefficients();
  current.zones = coefficients.zones;
  current.zone_limit2 = coefficients.zone_limit2;
}

}  // namespace zoravi
