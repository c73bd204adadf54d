/*
 * Looks up the weather, surface and vegetation grids that the chosen evapotranspiration method
 * needs, and ends the run if a required one is absent. Radiation and humidity come first, each
 * satisfied by either of two kinds of data, then temperature, then what only some methods use. The
 * result holds pointers and references into the grid table, so the table has to outlive it.
 */
#include "modules/evapotranspiration/evapotranspiration_inputs.h"

namespace zoravi {
namespace {

using Method = EvapotranspirationMethod;

[[noreturn]] void FailWithoutAnyOf(std::string_view kinds_of_data) {
  Fail(ExitCode::kEvaporationInputMissing,
       "{0}Fehler!\nDie Verdunstungsberechnung benoetigt mindestens eine der Datenarten\n{1}{0}",
       "-------------------------------------------------------------------\n", kinds_of_data);
}

}  // namespace

// Asks the table rather than the inputs, because the answer is needed while the settings are read,
// and the inputs can only be found once those are known.
bool HasSunshineAndRadiation(MemoryGridTable& grids) {
  return grids.FindGrid("sunshine_duration") != nullptr &&
         (grids.FindGrid("net_radiation") != nullptr ||
          grids.FindGrid("global_radiation") != nullptr);
}

namespace {

// Net radiation wins over global radiation, and `radiation_is_net` records which of them the
// pointer means. Sunshine alone is enough, so `radiation` may stay null. A method number outside 1
// to 4 ends here: for 5 neither the early return nor the lookup applies, both pointers are null
// and the run fails.
void FindRadiation(MemoryGridTable& grids, const EvapotranspirationSettings& settings,
                   EvapotranspirationInputs& inputs) {
  if (settings.method == Method::kHamon || settings.method == Method::kHaude) return;
  if (settings.UsesRadiation()) {
    inputs.radiation = grids.FindGrid("net_radiation");
    inputs.radiation_is_net = inputs.radiation != nullptr;
    if (!inputs.radiation_is_net) inputs.radiation = grids.FindGrid("global_radiation");
    inputs.sunshine = grids.FindGrid("sunshine_duration");
  }
  if (inputs.radiation != nullptr || inputs.sunshine != nullptr) return;
  FailWithoutAnyOf(
      "Sonnenscheindauer (SSD, in 1/1)  bzw.  Globalstrahlung  (RG, in Wh/m^2).\n"
      "oder Nettostrahlung (RN, auch in Wh/m^2) (entweder RG oder RN!)\n");
}

// One of the two grids is enough, so whoever reads them must expect either to be null. Haude's
// method accepts only the 14 h variants.
void FindHumidity(MemoryGridTable& grids, Method method, EvapotranspirationInputs& inputs) {
  if (method == Method::kHamon || method == Method::kWendling) return;
  const bool at_14 = method == Method::kHaude;
  inputs.air_humidity = grids.FindGrid(at_14 ? "air_humidity_14" : "air_humidity");
  inputs.vapor_pressure = grids.FindGrid(at_14 ? "vapor_pressure_14" : "vapor_pressure");
  if (inputs.air_humidity != nullptr || inputs.vapor_pressure != nullptr) return;
  FailWithoutAnyOf("Dampfdruck (e, in mbar) bzw. relative Luftfeuchtigkeit (RLF, in 1/1).\n");
}

VegetationLayer FindVegetationLayer(MemoryGridTable& grids, std::string_view module, int layer) {
  const auto require = [&](std::string_view name) -> const Grid& {
    return grids.RequireGrid(LayerGridName(name, layer), module);
  };
  const Grid& landuse = require("landuse");
  const Grid& leaf_area_index = require("leaf_area_index");
  // Only its presence is checked; the grid is not handed on in the layer.
  require("root_depth");
  return {.landuse = landuse,
          .leaf_area_index = leaf_area_index,
          .cover = require("vegetation_coverage_degree"),
          .canopy_resistance = require("SurfaceCanopyResistance"),
          .wet_canopy_resistance = require("SurfaceIntercepResistance"),
          .roughness_length = require("RoughnessLength")};
}

void FindPenmanMonteithInputs(MemoryGridTable& grids, std::string_view module, int layer_count,
                              EvapotranspirationInputs& inputs) {
  // May stay null, unlike the elevation and the wind speed.
  inputs.air_pressure = grids.FindGrid("air_pressure");
  inputs.elevation = &grids.RequireGrid(kElevationModel, module);
  inputs.wind_speed = &grids.RequireGrid("wind_speed", module);
  if (layer_count > 1) inputs.multilayer_landuse = &grids.RequireGrid("landuse", module);
  // Layers count from 1 and the vector from 0, so layer 3 ends up in `vegetation[2]`.
  for (int layer = 1; layer <= layer_count; ++layer) {
    inputs.vegetation.push_back(FindVegetationLayer(grids, module, layer));
  }
  inputs.soil_resistance = &grids.RequireGrid("SurfaceEvaporationResistance", module);
}

}  // namespace

EvapotranspirationInputs FindEvapotranspirationInputs(MemoryGridTable& grids,
                                                      std::string_view module,
                                                      const EvapotranspirationSettings& settings,
                                                      float step_minutes, int layer_count) {
  EvapotranspirationInputs inputs;
  FindRadiation(grids, settings, inputs);
  FindHumidity(grids, settings.method, inputs);
  inputs.temperature =
      settings.method == Method::kHaude
          ? &grids.RequireGrid("temperature_14", module)
          : &grids.RequireOneOf({"corr_temperature", "temperature", "temperature"}, module);
  if (settings.IsPenmanMonteith()) FindPenmanMonteithInputs(grids, module, layer_count, inputs);
  if (settings.UsesRadiation()) inputs.albedo = &grids.RequireGrid("albedo", module);
  // Without a split both pointers name the same grid, so a change made through one shows in the
  // other. With Penman-Monteith a step of 1440 minutes is split and one of 60 is not.
  inputs.night_temperature = settings.SplitsTemperature(step_minutes)
                                 ? &grids.RequireGrid("temperature_night", module)
                                 : inputs.temperature;
  // The terrain factor and the lakes still have their defaults here; they are linked after
  // construction.
  return inputs;
}

}  // namespace zoravi
