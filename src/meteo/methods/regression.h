#pragma once

#include <vector>

#include "meteo/methods/method.h"

namespace zoravi {

/// The line of the height zone that `altitude` lies in. A trend, where there is one, takes the
/// place of the lowest zone's intercept and shifts the other zones with it.
inline float RegressionValue(const RegressionCoefficients& coefficients, bool has_trend,
                             Position position, float altitude) {
  const auto [low, middle, high] = coefficients.zones;
  const bool is_high = altitude > coefficients.zone_limit2;
  const bool is_low = altitude < coefficients.zone_limit1;
  const double intercept = is_high ? high.intercept : is_low ? low.intercept : middle.intercept;
  const double gradient = is_high ? high.gradient : is_low ? low.gradient : middle.gradient;
  const double trend = coefficients.trend_constant + coefficients.trend_x * position.x +
                       coefficients.trend_y * position.y;
  const double shift = has_trend ? trend - low.intercept : 0;
  return static_cast<float>(shift + intercept + gradient * altitude);
}

/// Altitude regression. Near their borders up to three regions are blended. A cell whose own region
/// has a gap gets no new value.
class RegressionMethod final : public Method {
 public:
  explicit RegressionMethod(const MethodContext& context);

  void InterpolateRow(int row, float* values) override;
  float InterpolateAt(const Locality& locality) const override;

 private:
  /// The cell's own region, then the nearest other ones.
  struct Layer {
    const Grid* codes;
    const Grid* weights;
  };

  /// Null for a code that is no region.
  const RegressionCoefficients* RegionOf(float code) const;
  bool HasGap(const RegressionCoefficients& region) const;
  float ValueOf(const RegressionCoefficients& region, Position position, float altitude) const;
  float BlendRegions(Cell cell, Position position, float altitude) const;
  const RegionCentre& NearestCentre(Cell cell) const;

  MethodContext context_;
  std::vector<Layer> layers_;  // none without regions
  std::vector<const RegressionCoefficients*> region_by_code_;
};

}  // namespace zoravi
