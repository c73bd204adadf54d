#pragma once

#include <string_view>
#include <vector>

#include "framework/process/result.h"
#include "modules/evapotranspiration/evapotranspiration_settings.h"

namespace zoravi {

/// The grids that the module registers, with their statistics. Water is in mm per step.
struct EvapotranspirationResults {
  struct Layer {
    Result potential;   // transpiration; snow, canopy and lakes take off what they supply
    Result real;        // transpiration
    Result wet_canopy;  // potential evaporation of intercepted water
  };

  EvapotranspirationResults(RunContext& run, std::string_view module,
                            const EvapotranspirationSettings& settings, int layer_count);
  EvapotranspirationResults(const EvapotranspirationResults&) = delete;
  EvapotranspirationResults& operator=(const EvapotranspirationResults&) = delete;

  int layer_count() const { return static_cast<int>(layers.size()) - 1; }
  void FlushBuffers();

  /// Entry k is the k-th layer from the top. Entry 0 is the total of the cell: its `potential`
  /// includes the soil's, and its `real` all evaporation from soil, snow and canopy.
  std::vector<Layer> layers;
  Result potential_evaporation;  // from the soil
  Result real_evaporation;       // from the soil
  Result snow_evaporation;
  Result radiation;  // Wh/m² per step, corrected for the terrain
  Grid& sunshine;    // relative duration; no-data at night

  ResultList of_potential_step;
  ResultList of_real_step;
};

}  // namespace zoravi
