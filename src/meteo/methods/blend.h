#pragma once

#include <vector>

#include "framework/grid/walk.h"
#include "meteo/methods/inverse_distance.h"
#include "meteo/methods/regression.h"

namespace zoravi {

/// Inverse distance weighting and altitude regression in fixed shares. Where one of them has no
/// value, the other stands alone.
class BlendMethod final : public Method {
 public:
  explicit BlendMethod(const MethodContext& context);

  void BeginStep() override { weighting_.BeginStep(); }
  void InterpolateRow(int row, float* values) override;
  void EndStep() override { weighting_.EndStep(); }
  float InterpolateAt(const Locality& locality) const override;

 private:
  MethodContext context_;
  InverseDistanceMethod weighting_;
  RegressionMethod regression_;
  PerThread<std::vector<float>> regressed_row_;
};

}  // namespace zoravi
