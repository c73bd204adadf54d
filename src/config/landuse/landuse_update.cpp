#include "config/landuse/landuse_update.h"

#include <fmt/ostream.h>

#include "config/landuse/root_zone.h"
#include "config/run_sections.h"
#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

ZORAVI_VECTORISED void CountVegetationStep(const Raster& raster, const LanduseLayer& layer,
                                           int row) {
  const float* const start = layer.vegetation_start[row];
  const float* const stop = layer.vegetation_stop[row];
  float* const duration = layer.vegetation_duration[row];
  for (const RowExtent span : raster.spans(row)) {
#pragma omp simd
    for (int column = span.first; column <= span.last; ++column) {
      const bool started = start[column] >= 0;
      const bool stopped = stop[column] > 0;
      duration[column] += started && !stopped ? 1.F : 0.F;
    }
  }
}

void FollowVegetationPeriod(const LanduseLayer& layer, Cell cell, const Season& season,
                            bool reset) {
  float& start = layer.vegetation_start[cell];
  float& stop = layer.vegetation_stop[cell];
  if (reset) layer.vegetation_duration[cell] = 0;
  if (reset || start < 0) start = static_cast<float>(season.VegetationStart());
  if (reset || stop < 0) {
    const bool waits = season.StopTestLasts() && start < 0;  // only a period that has begun ends
    stop = waits ? -1.F : static_cast<float>(season.VegetationStop());
  }
}

void SetValues(const LanduseGrids& grids, const LanduseLayer& layer, Cell cell,
               const SeasonalValues& today, bool reset) {
  if (layer.number == 1) {
    (*grids.albedo())[cell] = today.albedo;
    (*grids.evaporation_resistance())[cell] = today.evaporation_resistance;
  }
  layer.SetParameters(cell, today.parameters);
  FollowVegetationPeriod(layer, cell, today.season, reset);
}

float MoistureFactor(float theta, float h_redu_dry) {
  return theta < h_redu_dry ? 1 : (theta - h_redu_dry) / (150 - h_redu_dry);
}

}  // namespace

LanduseUpdate::LanduseUpdate(RunContext& run, LanduseGrids& grids)
    : run_(run),
      grids_(grids),
      balance_days_(BalanceDaysOf(grids.table())),
      seasons_(run.raster, grids, grids.layers().size()) {}

void LanduseUpdate::LinkSoilModel() {
  const auto find = [&](std::string_view name) -> Grid& {
    return run_.grids.RequireGrid(name, kConfigurationName);
  };
  soil_.emplace(SoilGrids{.capacity = find("available_soil_moisture"),
                          .moisture = find("soil_storage"),
                          .old_moisture = find("soil_storage_old"),
                          .saturated_share = find("saturated_soil_partition"),
                          .inactive_capacity = find("inaktive_field_capacity"),
                          .inactive_moisture = find("inaktive_soil_moisture")});
}

void LanduseUpdate::UpdateLanduseParameters(const ModelDate& date, int step_minutes,
                                            const std::function<void(int row)>& each_row) {
  Step(date, step_minutes, {.moves_season = soil_.has_value(), .soil = soil_ ? &*soil_ : nullptr},
       each_row);
}

void LanduseUpdate::Step(const ModelDate& date, int step_minutes, DayEnd day_end,
                         const std::function<void(int row)>& each_row) {
  const Raster& raster = run_.raster;
  Grid* const mean_temperature = grids_.mean_temperature();
  if (mean_temperature != nullptr) AddToMeanTemperature(step_minutes);

  if (run_.time.EndsDay(date)) {
    fmt::print(run_.out, "{:>20} {}.{}.{} {}. h\n", "actual parameters", date.day, date.month,
               date.year, date.hour);
    if (day_end.moves_season && !grids_.layers().empty()) MoveSeason(date, day_end.soil);
    if (mean_temperature != nullptr) {
      ForEachValidCell(raster, [&](Cell cell) { (*mean_temperature)[cell] = 0; });
    }
    MarkBalanceDay(JulianDayOfDate(day_end.moves_season ? date : previous_step_));
  }

  ForEachRow(raster, [&](int row) {
    for (const LanduseLayer& layer : grids_.layers()) CountVegetationStep(raster, layer, row);
    if (each_row) each_row(row);
  });
  previous_step_ = date;
}

void LanduseUpdate::AddToMeanTemperature(int step_minutes) {
  if (temperature_ == nullptr) temperature_ = run_.grids.FindGrid("temperature");
  if (temperature_ == nullptr) {
    Fail(ExitCode::kGridMissing,
         "could not find grid with label \"temperature\". \nThis grid must be present (either by "
         "interpolating or by reading or as standard grid) for using dynamic phenology\n");
  }
  Grid& mean = *grids_.mean_temperature();
  const auto minutes = static_cast<float>(step_minutes);
  ForEachValidCell(run_.raster, [&, minutes](Cell cell) {
    mean[cell] += minutes * (*temperature_)[cell] / kMinutesPerDay;
  });
}

void LanduseUpdate::MoveSeason(const ModelDate& date, const SoilGrids* soil) {
  // The phenology goes by the date of the step before: with daily steps it is a day behind.
  if (grids_.mean_temperature() != nullptr) {
    UpdateLayerVegetation(run_.time.calendar.DayOfYear(previous_step_));
  }
  const int day = JulianDayOfDate(date);
  seasons_.Find(date);
  ForEachValidCell(run_.raster, [&](Cell cell) { UpdateCell(cell, date, day, soil); });
}

void LanduseUpdate::UpdateLayerVegetation(int day) {
  for (LanduseTableEntry& entry : grids_.table().entries) {
    if (entry.method == LanduseMethod::kChillingAndForcing && day == entry.phenology.dp2_t0_dorm) {
      entry.forcing_only = false;
    }
  }
  ForEachValidCell(run_.raster, [&](Cell cell) {
    for (const LanduseLayer& layer : grids_.layers()) {
      const LanduseTableEntry* const entry = grids_.EntryAt(layer, cell);
      if (entry == nullptr || !entry->IsDynamic()) continue;
      PhenologyDay today{.day = day, .temperature = (*grids_.mean_temperature())[cell]};
      if (root_zone_theta_ != nullptr) {
        today.moisture_factor = MoistureFactor((*root_zone_theta_)[cell], entry->h_redu_dry);
      }
      AdvancePhenology(*entry, today, layer.phenology->At(cell));
    }
  });
}

/// The root zone follows the layer whose roots were deepest until today.
void LanduseUpdate::UpdateCell(Cell cell, const ModelDate& date, int day, const SoilGrids* soil) {
  const LanduseLayer* deepest = &grids_.layers().front();
  float old_depth = deepest->root_depth[cell];
  for (const LanduseLayer& layer : grids_.layers()) {
    const LanduseTableEntry* const entry = grids_.EntryAt(layer, cell);
    if (entry == nullptr) {
      if (layer.number == 1) (*grids_.albedo())[cell] = run_.raster.nodata();
      continue;
    }
    if (layer.root_depth[cell] > old_depth) {
      deepest = &layer;
      old_depth = layer.root_depth[cell];
    }
    UpdateLayer(layer, *entry, cell, date, day);
  }
  if (soil == nullptr) return;
  Rebalance({soil->capacity[cell], soil->moisture[cell], soil->saturated_share[cell],
             soil->inactive_capacity[cell], soil->inactive_moisture[cell]},
            old_depth, deepest->root_depth[cell]);
  soil->old_moisture[cell] = soil->moisture[cell];
}

void LanduseUpdate::UpdateLayer(const LanduseLayer& layer, const LanduseTableEntry& entry,
                                Cell cell, const ModelDate& date, int day) {
  const bool reset = day == entry.vegetation_reset_day;
  if (const SeasonalValues* shared = seasons_.At(layer, cell)) {
    return SetValues(grids_, layer, cell, *shared, reset);
  }
  const Season season = layer.number == 1 ? grids_.SeasonAt(entry, layer, cell, day)
                                          : grids_.LocatedSeasonAt(entry, layer, cell, day);
  SetValues(grids_, layer, cell, SeasonalValues::Of(season, date), reset);
}

void LanduseUpdate::MarkBalanceDay(int day) {
  if (day == balance_days_.reset) {
    run_.grids.ForEachEntry([](MemoryGrid& grid) { grid.vegetation_period_starts = true; });
  } else if (day == balance_days_.write) {
    run_.grids.ForEachEntry([](MemoryGrid& grid) { grid.vegetation_period_ended = true; });
  }
}

}  // namespace zoravi
