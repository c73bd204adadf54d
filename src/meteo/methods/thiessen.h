#pragma once

#include <vector>

#include "framework/grid/zones.h"
#include "meteo/methods/method.h"

namespace zoravi {

/// The value of the valid station that is nearest to `position`, in the frame of the raster. Of
/// equally near ones the last wins.
float NearestStationValue(const StationFile& file, DataBound bound, Position position);

/// Thiessen polygons. Those of the complete network are drawn once; only the cells of a station
/// with a gap look for another one, and only when the set of valid stations has changed.
class ThiessenMethod final : public Method {
 public:
  explicit ThiessenMethod(const MethodContext& context);

  void BeginStep() override;
  void InterpolateRow(int row, float* values) override;
  float InterpolateAt(const Locality& locality) const override;

 private:
  void FillFromSubstitutes(int row, RowExtent span, float* values);

  MethodContext context_;
  const StationFile& file_;
  ZoneMap polygons_;
  Grid substitutes_;  // the index of a station, on the cells whose own one has a gap
  bool substitutes_are_stale_ = true;
  // By station, with a last entry that stands for none.
  std::vector<float> values_;
  std::vector<bool> valid_;
};

}  // namespace zoravi
