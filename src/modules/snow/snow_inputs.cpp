/*
 * Gathers the grids that the snow model works with into one struct when the model is built. The
 * melt method, the step length and the presence of a grid "ice_firn" decide which are required.
 * The pointers of the others stay null, which the model tests before it uses them.
 */
#include "modules/snow/snow_inputs.h"

namespace zoravi {
namespace {

std::optional<GlacierInputs> FindGlacierInputs(RunContext& run, std::string_view module) {
  const Grid* surface = run.grids.FindGrid("ice_firn");
  if (surface == nullptr) return std::nullopt;
  GlacierInputs inputs{.settings = ReadGlacierSettings(run.control.Section("ice_firn", module)),
                       .surface = surface};
  if (inputs.settings.melt.method == GlacierMethod::kRadiationIndex) {
    inputs.global_radiation = &run.grids.RequireGrid("global_radiation", module);
  }
  return inputs;
}

}  // namespace

SnowInputs FindSnowInputs(RunContext& run, std::string_view module, MeltMethod method,
                          float step_minutes, int layer_count) {
  const auto require = [&](std::string_view grid) { return &run.grids.RequireGrid(grid, module); };
  SnowInputs inputs;
  inputs.albedo = require("albedo");
  for (int layer = 1; layer <= layer_count; ++layer) require(LayerGridName("landuse", layer));
  inputs.glaciers = FindGlacierInputs(run, module);

  if (TraitsOf(method).needs_vapor_pressure) inputs.vapor_pressure = require("vapor_pressure");
  if (TraitsOf(method).needs_wind) inputs.wind_speed = require("wind_speed");
  inputs.temperature = &run.grids.RequireOneOf({"corr_temperature", "temperature"}, module);
  inputs.precipitation = require("precipitation");
  // Longer steps than this are run as a night and a day: 1440 minutes need the night grid, 720 do
  // not.
  if (step_minutes > 720) inputs.night_temperature = require("temperature_night");
  return inputs;
}

}  // namespace zoravi
