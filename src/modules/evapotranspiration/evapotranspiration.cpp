#include "modules/evapotranspiration/evapotranspiration.h"

#include <algorithm>
#include <limits>

#include "framework/base/numbers.h"
#include "framework/grid/walk.h"
#include "modules/evapotranspiration/daily_methods.h"

// Set-up and potential evapotranspiration.

namespace zoravi {
namespace {

/// Negative values would make leaves a source of light, and cancel the aerodynamic resistance.
void CheckMultilayerTable(const ParameterTables& tables, const ControlFile& control) {
  for (const MultilayerLanduseEntry& entry : tables.multilayer.entries) {
    if (entry.k_extinct >= 0 && entry.lai_scale >= 0) continue;
    Refuse(ExitCode::kControlFile,
           fmt::format("{}, section [multilayer_landuse], entry {}", control.path(), entry.code),
           fmt::format("k_extinct {:g} and LAI_scale {:g}", entry.k_extinct, entry.lai_scale),
           "values of at least 0");
  }
}

/// The daily range of the temperature fades or grows with height, and is refused where it would
/// take a night of 0 °C below absolute zero.
void CheckTemperatureRanges(const TemperatureAmplitudes& amplitudes, const Grid& elevation,
                            const RunContext& run) {
  float largest = 0;  // K, at sea level
  for (const float range : amplitudes.mid_month.values)
    largest = std::max(largest, std::abs(range));
  const TemperatureAmplitude clear_sky{.at_sea_level = largest,
                                       .height_scale = amplitudes.height_scale,
                                       .day_share = 1,
                                       .night_share = 1};
  ForEachValidCellInOrder(run.raster, [&](Cell cell) {
    const float range = clear_sky.At(elevation[cell], 1);
    if (range <= kLargestTemperatureRange) return;
    Refuse(ExitCode::kBadParameter,
           fmt::format("{}, section [evapotranspiration], at row {}, column {}", run.control.path(),
                       cell.row, cell.column),
           fmt::format("a daily temperature range of {:g} K ({:g} K at sea level, {:g} m high, "
                       "height scale {:g} m)",
                       range, largest, elevation[cell], amplitudes.height_scale),
           "one of at most 273.15 K");
  });
}

}  // namespace

Evapotranspiration::Evapotranspiration(RunContext& run, ModuleSection& section,
                                       const ParameterTables& tables)
    : ProcessModule(run, section, "etpetr"),
      settings_(ReadSettings(section, tables.LayerCount())),
      inputs_(FindEvapotranspirationInputs(run.grids, name(), settings_, step_minutes(),
                                           tables.LayerCount())),
      results_(run, name(), settings_, tables.LayerCount()),
      soil_storage_(RequireGrid("soil_storage")),
      soil_capacity_(RequireGrid("available_soil_moisture")),
      everywhere_(raster().columns() + 1, std::numeric_limits<float>::infinity()),
      radiation_(run, step_minutes(), settings_, inputs_, results_),
      light_(RadiationRow(raster().columns())),
      supply_(SupplyRow(raster().columns())) {
  for (int layer = 1; layer <= tables.LayerCount(); ++layer) {
    landuse_.push_back(FindGrid(LayerGridName("landuse", layer)));
  }
  if (tables.LayerCount() > 1) CheckMultilayerTable(tables, run.control);
  if (settings_.SplitsTemperature(step_minutes())) {
    CheckTemperatureRanges(settings_.temperature_amplitudes, *inputs_.elevation, run);
  }
  if (settings_.IsPenmanMonteith()) {
    penman_monteith_.emplace(raster(), step_minutes(), settings_, tables, inputs_, results_);
  }
}

EvapotranspirationSettings Evapotranspiration::ReadSettings(ModuleSection& section,
                                                            int layer_count) const {
  CheckRunHasDates(section);
  return ReadEvapotranspirationSettings(section.reader, step_minutes(), layer_count,
                                        HasSunshineAndRadiation(run().grids));
}

void Evapotranspiration::SetLakeSettings(const LakeSettings& lakes) {
  // A roughness of 0 or below is taken as the least one, as on land.
  inputs_.lakes = lakes;
  if (lakes.switch_value == 0) return;
  run().grids.RequireFreeEntry(kNoFreeGridForModule);
  lake_evaporation_ = &run().grids.RegisterGrid("lake_evaporation", "", raster().NewGrid(0)).data;
}

void Evapotranspiration::CalcPotentialET(const ModelDate& date) {
  RunInOneWalk(raster(), {PotentialStep(date)});
}

StepPart Evapotranspiration::PotentialStep(const ModelDate& date) {
  return {.begin = [this, &date] { BeginPotentialStep(date); },
          .row = [this](int row) { ComputePotentialRow(row); },
          .end =
              [this] {
                radiation_.EndStep();
                results_.of_potential_step.Record(potential_step_.date);
              }};
}

void Evapotranspiration::BeginPotentialStep(const ModelDate& date) {
  run().ReportProgress("pot. evaptranspir.", date);
  ModelDate zone_time = date;
  zone_time.hour = TruncateToInt(static_cast<float>(date.hour) + run().location.time_shift);
  potential_step_ = {.date = date, .daylight = DaylightOf(zone_time)};

  radiation_.BeginStep(zone_time, potential_step_.daylight);
  if (penman_monteith_) penman_monteith_->BeginStep(date, potential_step_.daylight);
}

void Evapotranspiration::ComputePotentialRow(int row) {
  RadiationRow& light = light_.Local();
  radiation_.ComputeRow(row, light);
  ClearRow(row);
  if (penman_monteith_) {
    penman_monteith_->ComputeRow(row, light);
  } else {
    ApplyDailyMethod(row, potential_step_.date, potential_step_.daylight, light);
  }
  results_.of_potential_step.SumRow(row);
}

/// Only what nothing else writes anew in each step: Penman-Monteith starts its sums from 0, the
/// evaporation of the snow does so where there is snow, and so does the real evaporation once a
/// step has computed it, unless the soil model sets it.
void Evapotranspiration::ClearRow(int row) {
  const auto clear = [&](Result& result) {
    ForEachValidCell(raster(), row, [&](Cell cell) { result[cell] = 0; });
  };
  for (auto& layer : results_.layers) {
    if (!penman_monteith_) {
      clear(layer.potential);
      clear(layer.wet_canopy);
    }
    if (!computes_real_) clear(layer.real);
  }
  if (!penman_monteith_) clear(results_.potential_evaporation);
  if (!computes_real_) clear(results_.real_evaporation);
  if (solid_snow_ == nullptr) clear(results_.snow_evaporation);
}

/// These methods have one layer, and the same demand for dry and for wet leaves.
void Evapotranspiration::ApplyDailyMethod(int row, const ModelDate& date, const Daylight& daylight,
                                          const RadiationRow& light) {
  const auto apply = [&](auto method) {
    ForEachValidCell(raster(), row, [&](Cell cell) {
      const float demand = std::max(method(cell, (*inputs_.temperature)[cell]), 0.F);
      for (auto& layer : results_.layers) layer.potential[cell] = layer.wet_canopy[cell] = demand;
    });
  };
  if (settings_.method == EvapotranspirationMethod::kHamon) {
    const double coefficient = HamonCoefficient(settings_.hamon_coefficients, date);
    apply([&](Cell, float temperature) {
      return Hamon(temperature, coefficient, daylight.day_fraction);
    });
  } else if (settings_.method == EvapotranspirationMethod::kWendling) {
    apply([&](Cell cell, float temperature) {
      return Wendling(temperature, results_.radiation[cell], light.albedo[cell.column],
                      settings_.coast_factor);
    });
  } else {
    apply([&](Cell cell, float temperature) {
      const double saturation = HaudeSaturationPressure(temperature);
      const double humidity =
          inputs_.air_humidity != nullptr
              ? (*inputs_.air_humidity)[cell]
              : std::clamp((*inputs_.vapor_pressure)[cell] / saturation, 0.0, 1.0);
      return Haude(saturation, humidity, settings_.haude_factors[date.month]);
    });
  }
}

}  // namespace zoravi
