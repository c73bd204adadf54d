#pragma once

#include <optional>
#include <string_view>

#include "framework/process/run_context.h"
#include "modules/snow/snow_settings.h"

namespace zoravi {

/// What a run with a grid "ice_firn" adds to the inputs.
struct GlacierInputs {
  GlacierSettings settings;
  const Grid* surface;                     // 1 ice, 2 firn, on all cells of the glacier subbasins
  const Grid* global_radiation = nullptr;  // Wh/m² per step; null when the method needs none
};

/// The grids of other objects that the snow model works with. Those that it does not need are null.
struct SnowInputs {
  Grid* albedo = nullptr;                   // rewritten in every step
  const Grid* precipitation = nullptr;      // mm per step
  const Grid* temperature = nullptr;        // °C
  const Grid* night_temperature = nullptr;  // °C, for steps that divide into night and day
  const Grid* wind_speed = nullptr;         // m/s
  const Grid* vapor_pressure = nullptr;     // hPa
  std::optional<GlacierInputs> glaciers;
};

SnowInputs FindSnowInputs(RunContext& run, std::string_view module, MeltMethod method,
                          float step_minutes, int layer_count);

}  // namespace zoravi
