#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/process/run_context.h"
#include "meteo/interpolator_settings.h"
#include "meteo/terrain.h"

namespace zoravi {

/// The value of a day, on the line between the middles of the months around it.
float ValueOfDay(const std::array<float, 12>& monthly, const ModelDate& date);

/// A change of the climate that is laid over the interpolated values: that of the nearest row of a
/// table, or that of a grid for each month.
class Scenario {
 public:
  /// `settings` must have a scenario, and outlive this one.
  Scenario(RunContext& run, const InterpolatorSettings& settings, CellPositions cells);

  void BeginStep(const ModelDate& date);
  /// Changes the valid cells of a row, indexed by column.
  void ApplyToRow(int row, float* values) const;
  /// Needs no BeginStep; a grid is that of the latest step.
  float ApplyAt(const Locality& locality, const ModelDate& date, float value) const;

 private:
  float Changed(float value, float change) const {
    return settings_.additive ? value + change : value * change;
  }
  int NearestRow(Position position) const;
  float ChangeOfRow(int row, const ModelDate& date) const;
  Grid ReadScalingGrid(int month);

  RunContext& run_;
  const ScenarioSettings& settings_;
  std::string variable_;

  MemoryGrid* scaling_grid_ = nullptr;  // null with a table
  int month_ = 0;                       // of that grid

  ZoneMap nearest_rows_;
  std::vector<float> changes_;  // of the day, by row of the table, with a last entry for none
};

}  // namespace zoravi
