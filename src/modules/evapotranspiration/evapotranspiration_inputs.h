#pragma once

#include <string_view>
#include <vector>

#include "config/lake_settings.h"
#include "framework/grid/memory_grid_table.h"
#include "modules/evapotranspiration/evapotranspiration_settings.h"

namespace zoravi {

/// What Penman-Monteith needs of a land-use layer.
struct VegetationLayer {
  const Grid& landuse;  // no-data where the layer is absent
  const Grid& leaf_area_index;
  const Grid& cover;
  const Grid& canopy_resistance;      // s/m
  const Grid& wet_canopy_resistance;  // s/m
  const Grid& roughness_length;       // m
};

/// The grids that the module reads. Those that the run lacks, or its method does not use, are null.
struct EvapotranspirationInputs {
  // The weather; for Haude's method that of 14 h.
  Grid* temperature = nullptr;           // °C
  Grid* night_temperature = nullptr;     // °C; the same grid unless the step is split
  Grid* radiation = nullptr;             // Wh/m² per step
  bool radiation_is_net = false;         // otherwise it is the global radiation
  const Grid* sunshine = nullptr;        // relative duration, 0 to 1
  const Grid* air_humidity = nullptr;    // 0 to 1
  const Grid* vapor_pressure = nullptr;  // hPa
  const Grid* air_pressure = nullptr;    // hPa
  const Grid* wind_speed = nullptr;      // m/s

  const Grid* elevation = nullptr;  // m
  const Grid* albedo = nullptr;
  const Grid* multilayer_landuse = nullptr;  // positions in its table; null with a single layer
  std::vector<VegetationLayer> vegetation;   // from the top layer down
  const Grid* soil_resistance = nullptr;     // s/m

  // Linked by the application.
  const Grid* terrain_factor = nullptr;  // of the radiation correction
  LakeSettings lakes;
};

/// Whether the run brings both the sunshine duration and a radiation, with which no method computes
/// the radiation of the clear sky.
bool HasSunshineAndRadiation(MemoryGridTable& grids);

/// Ends the run when the grids do not suffice for the method. `module` is named in the messages.
EvapotranspirationInputs FindEvapotranspirationInputs(MemoryGridTable& grids,
                                                      std::string_view module,
                                                      const EvapotranspirationSettings& settings,
                                                      float step_minutes, int layer_count);

}  // namespace zoravi
