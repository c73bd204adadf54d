#pragma once

#include <vector>

#include "framework/grid/walk.h"
#include "meteo/methods/inverse_distance.h"
#include "meteo/methods/spline_surface.h"

namespace zoravi {

/// A spline surface through a mesh of stations. The values of a second station file are gradients,
/// whose surface is multiplied by the elevation and added. A cell that a surface does not cover
/// takes the inverse distance weighting of the first file alone.
class SplineMethod final : public Method {
 public:
  explicit SplineMethod(const MethodContext& context);

  void BeginStep() override;
  void InterpolateRow(int row, float* values) override;
  /// The value of the nearest station: the surface exists only on the cells.
  float InterpolateAt(const Locality& locality) const override;

 private:
  void FillUncoveredCells(int row, RowExtent span, float* values) const;

  MethodContext context_;
  std::vector<SplineSurface> surfaces_;  // by station file
  InverseDistance fallback_;
  PerThread<std::vector<float>> gradient_row_;
};

}  // namespace zoravi
