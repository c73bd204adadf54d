/*
 * Builds the module's output grids with their headings and statistics, and sorts them by the step
 * that fills them. The constructor registers the layers first, then the results of the whole cell
 * and the sunshine grid, and finally enters pointers to the results in one list for the potential
 * step and one for the real step.
 */
#include "modules/evapotranspiration/evapotranspiration_results.h"

#include <array>
#include <string>

#include "framework/process/process_module.h"

namespace zoravi {
namespace {

using Layer = EvapotranspirationResults::Layer;

// In the order of the enum, whose first value is 1; hence the subtraction of 1 at the lookup.
constexpr std::array<std::string_view, 4> kMethodNames = {"Penman/Monteith", "HAMON", "WENDLING",
                                                          "HAUDE"};

// Layer 0 stands for the total of the cell, which is why its real transpiration gets a heading of
// its own. The potential heading also names the method, so for HAMON it is the grid name followed
// by "(HAMON)_".
Layer AddLayer(RunContext& run, std::string_view module, const EvapotranspirationSettings& settings,
               int layer) {
  const auto add = [&](const std::string& name, const ResultSettings& total,
                       const std::string& title) {
    // Runs ahead of each of the three results, since every one takes an entry of the grid table.
    run.grids.RequireFreeEntry(kNoFreeGridForModule);
    return Result(
        run, module,
        {.name = name, .settings = total.ForLayer(layer), .heading = {title, std::string(module)}});
  };
  const std::string potential = LayerGridName("pot_transpiration", layer);
  const std::string real = LayerGridName("real_transpiration", layer);
  const std::string wet_canopy = LayerGridName("potential_InterceptionEvap", layer);
  const std::string_view method = kMethodNames[static_cast<int>(settings.method) - 1];
  const EvapotranspirationOutputSettings& outputs = settings.outputs;
  return {
      .potential = add(potential, outputs.potential_transpiration,
                       fmt::format("{}({})_", potential, method)),
      .real = add(
          real, outputs.real_transpiration,
          layer > 0 ? real : "total_Evapotranspiration_as_sum_of_ETR1..n_EI1..n_EVAR_and_EVRS_"),
      .wet_canopy = add(wet_canopy, outputs.wet_canopy_evaporation, wet_canopy),
  };
}

std::vector<Layer> AddLayers(RunContext& run, std::string_view module,
                             const EvapotranspirationSettings& settings, int layer_count) {
  std::vector<Layer> layers;
  // The upper bound is included: 3 layers give 4 entries, and `layer_count()` subtracts the total
  // again.
  for (int layer = 0; layer <= layer_count; ++layer) {
    layers.push_back(AddLayer(run, module, settings, layer));
  }
  return layers;
}

ResultDescription Evaporation(const std::string& name, const ResultSettings& settings) {
  return {.name = name, .settings = settings, .heading = {.title = name}};
}

// The settings bring only a statistic for the radiation, so the file name of the grid is fixed
// here.
ResultDescription Radiation(std::string_view module, const StatisticSettings& statistic) {
  return {.name = "AspectCorrectedGlobalRadiation",
          .settings = {.grid = {.file = "correctedradiation"}, .statistic = statistic},
          .heading = {"nach_Exposition_korrigierte_Globalstrahlung_", std::string(module), 2}};
}

// Starts as no-data in every cell. The run's table keeps the grid, and the results hold just a
// reference.
Grid& AddSunshine(RunContext& run) {
  return run.grids.RegisterGrid("SSDTemp", "SSDTemp", run.raster.NewGrid(run.raster.nodata())).data;
}

}  // namespace

EvapotranspirationResults::EvapotranspirationResults(RunContext& run, std::string_view module,
                                                     const EvapotranspirationSettings& settings,
                                                     int layer_count)
    : layers(AddLayers(run, module, settings, layer_count)),
      potential_evaporation(
          run, module,
          Evaporation("potential_evaporation", settings.outputs.potential_evaporation)),
      real_evaporation(run, module,
                       Evaporation("real_evaporation", settings.outputs.real_evaporation)),
      snow_evaporation(run, module,
                       Evaporation("snow_evaporation", settings.outputs.snow_evaporation)),
      radiation(run, module, Radiation(module, settings.outputs.radiation)),
      sunshine(AddSunshine(run)) {
  // The lists receive the addresses of vector elements, so this has to wait until `layers` is
  // complete, and `layers` must not grow afterwards. The deleted copy operations keep the pointers
  // from referring to another object.
  for (Layer& layer : layers) {
    of_potential_step.Add({&layer.potential, &layer.wet_canopy});
    of_real_step.Add({&layer.real});
  }
  // Snow evaporation goes into neither list, as it is computed in a step of its own between the
  // two.
  of_potential_step.Add({&potential_evaporation, &radiation});
  of_real_step.Add({&real_evaporation});
}

// Names the results one by one instead of using the two lists, which lack the snow evaporation. A
// new result has to be added here as well.
void EvapotranspirationResults::FlushBuffers() {
  for (Layer& layer : layers) {
    for (Result* result : {&layer.potential, &layer.wet_canopy, &layer.real}) result->FlushBuffer();
  }
  for (Result* result :
       {&radiation, &real_evaporation, &potential_evaporation, &snow_evaporation}) {
    result->FlushBuffer();
  }
}

}  // namespace zoravi
