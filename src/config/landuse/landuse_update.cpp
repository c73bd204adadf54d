/*
 * Keeps the layer grids in step with the date while the run goes on. LinkSoilModel comes first
 * where there is a soil model, StartFromTheDayBefore may then set the grids back by a day, and
 * each call of UpdateLanduseParameters takes one step. Only a step that ends a day moves the
 * phenology and the seasons and rebalances the root zone, while the vegetation period is counted
 * at every step. AddStepTemperature gathers the mean temperature that the phenology reads at the
 * end of the day. The date of the step before is kept between calls, and Step renews it last.
 */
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
      // A start of 0 counts as begun, and a stop of 0 or less as still open. Start 95 with stop -1
      // adds 1; start 95 with stop 270, or a start of -1, adds 0.
      const bool started = start[column] >= 0;
      const bool stopped = stop[column] > 0;
      duration[column] += started && !stopped ? 1.F : 0.F;
    }
  }
}

// Outside a reset, a day once found stays: a start or a stop from 0 up is not asked for again. The
// start is settled first because the test for the stop reads it.
void FollowVegetationPeriod(float& start, float& stop, float& duration, const Season& season,
                            bool reset) {
  if (reset) duration = 0;
  if (reset || start < 0) start = static_cast<float>(season.VegetationStart());
  if (reset || stop < 0) {
    const bool waits = season.StopTestLasts() && start < 0;  // only a period that has begun ends
    stop = waits ? -1.F : static_cast<float>(season.VegetationStop());
  }
}

// Carries over the ends of months and years and keeps the hour: 1 January 2001 gives 31 December
// 2000.
ModelDate DayBefore(const ModelDate& date) {
  if (date.day > 1) return {date.year, date.month, date.day - 1, date.hour};
  if (date.month > 1) {
    const int month = date.month - 1;
    return {date.year, month, Calendar::OfYear(date.year).DaysInMonth(month), date.hour};
  }
  return {date.year - 1, 12, 31, date.hour};
}

/// The rows of the grids of a layer that the end of a day sets.
struct LayerRow {
  LayerRow(const LanduseGrids& grids, const SharedSeasons& seasons, const LanduseLayer& of, int row)
      : layer(of),
        landuse(of.landuse[row]),
        groups(seasons.Groups(of, row)),
        root_depth(of.root_depth[row]),
        cover(of.cover[row]),
        leaf_area_index(of.leaf_area_index[row]),
        canopy_resistance(of.canopy_resistance[row]),
        interception_resistance(of.interception_resistance[row]),
        roughness_length(of.roughness_length[row]),
        vegetation_start(of.vegetation_start[row]),
        vegetation_stop(of.vegetation_stop[row]),
        vegetation_duration(of.vegetation_duration[row]),
        albedo(of.number == 1 ? (*grids.albedo())[row] : nullptr),
        evaporation_resistance(of.number == 1 ? (*grids.evaporation_resistance())[row] : nullptr) {}

  void Set(int column, const SeasonalValues& today, bool reset) const {
    // Both pointers are null together, below the top layer, so one test covers the two.
    if (albedo != nullptr) {
      albedo[column] = today.albedo;
      evaporation_resistance[column] = today.evaporation_resistance;
    }
    const LayerParameters& parameters = today.parameters;
    root_depth[column] = parameters.root_depth;
    cover[column] = parameters.cover;
    leaf_area_index[column] = parameters.leaf_area_index;
    canopy_resistance[column] = parameters.canopy_resistance;
    interception_resistance[column] = parameters.interception_resistance;
    roughness_length[column] = parameters.roughness_length;
    FollowVegetationPeriod(vegetation_start[column], vegetation_stop[column],
                           vegetation_duration[column], today.season, reset);
  }

  const LanduseLayer& layer;
  const float* landuse;
  // Index of a shared season for each column; negative where the cell needs a season of its own.
  const int* groups;
  float* root_depth;
  float* cover;
  float* leaf_area_index;
  float* canopy_resistance;
  float* interception_resistance;
  float* roughness_length;
  float* vegetation_start;
  float* vegetation_stop;
  float* vegetation_duration;
  float* albedo;  // of the top layer; null below
  float* evaporation_resistance;
};

float MoistureFactor(float theta, float h_redu_dry) {
  return theta < h_redu_dry ? 1 : (theta - h_redu_dry) / (150 - h_redu_dry);
}

}  // namespace

LanduseUpdate::LanduseUpdate(RunContext& run, LanduseGrids& grids)
    : run_(run),
      grids_(grids),
      balance_days_(BalanceDaysOf(grids.table())),
      seasons_(run.raster, grids, grids.layers().size()) {}

// Until this has run, soil_ is empty: StartFromTheDayBefore then does nothing, and the seasons do
// not move at the end of a day.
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

void LanduseUpdate::StartFromTheDayBefore(bool capacity_is_stored) {
  if (!soil_ || grids_.layers().empty()) return;
  const ModelDate before = DayBefore(run_.time.start);
  const int day = JulianDayOfDate(before);
  ForEachValidCell(run_.raster, [&](Cell cell) {
    // The capacity follows the layer whose roots were deepest, as the update of the first day
    // will find it; `first_depth` is that layer's depth on the first day, before it is set.
    const LanduseLayer* deepest = &grids_.layers().front();
    float depth_before = deepest->root_depth[cell];
    float first_depth = depth_before;
    for (const LanduseLayer& layer : grids_.layers()) {
      const LanduseTableEntry* const entry = grids_.EntryAt(layer, cell);
      if (entry == nullptr) continue;
      const SeasonalValues values = SeasonalValues::Of(OwnSeason(layer, *entry, cell, day), before);
      // The second test lets the first layer replace its own starting value, which is still the
      // depth of the first day, even when the day before gives a smaller one. A later layer must
      // be strictly deeper to take over.
      if (values.parameters.root_depth > depth_before || &layer == deepest) {
        deepest = &layer;
        depth_before = values.parameters.root_depth;
        // Read here because SetParameters below overwrites the grid with the depth of the day
        // before.
        first_depth = layer.root_depth[cell];
      }
      if (layer.number == 1) {
        (*grids_.albedo())[cell] = values.albedo;
        (*grids_.evaporation_resistance())[cell] = values.evaporation_resistance;
      }
      layer.SetParameters(cell, values.parameters);
    }
    float& capacity = soil_->capacity[cell];
    // A capacity that was not stored fits the first day, so it is scaled to the depth before: 100
    // at 1 m becomes 80 at 0.8 m. A stored one is left as it is, and a first depth of 0 would
    // divide by zero.
    if (!capacity_is_stored && first_depth > 0) {
      capacity = static_cast<float>(double{capacity} * depth_before / first_depth);
    }
  });
}

void LanduseUpdate::UpdateLanduseParameters(const ModelDate& date,
                                            const std::function<void(int row)>& each_row) {
  Step(date, {.moves_season = soil_.has_value(), .soil = soil_ ? &*soil_ : nullptr}, each_row);
}

// The end of a day and the step share a walk: each row moves its phenology and its season on,
// starts the mean temperature of the next day, and counts the step, before `each_row` takes it.
// Nothing in the walk reads another row, nor the marks of the balance day; the shared seasons,
// found before it, are those of the land uses without a phenology, which the walk leaves alone.
void LanduseUpdate::Step(const ModelDate& date, DayEnd day_end,
                         const std::function<void(int row)>& each_row) {
  const Raster& raster = run_.raster;
  const bool ends_day = run_.time.EndsDay(date);
  const bool moves_season = ends_day && day_end.moves_season && !grids_.layers().empty();
  Grid* const mean_temperature = ends_day ? grids_.mean_temperature() : nullptr;
  const bool moves_phenology = moves_season && mean_temperature != nullptr;
  // The phenology goes by the date of the step before: with daily steps it is a day behind.
  const int phenology_day = run_.time.calendar.DayOfYear(previous_step_);
  int day = 0;  // of the year of `date`
  if (ends_day) {
    fmt::print(run_.out, "{:>20} {}.{}.{} {}. h\n", "actual parameters", date.day, date.month,
               date.year, date.hour);
    // Changes table entries that all rows share, so it runs before the walk.
    if (moves_phenology) StartPhenologyDay(phenology_day);
    if (moves_season) {
      day = JulianDayOfDate(date);
      seasons_.Find(date);
    }
  }

  ForEachRow(raster, [&](int row) {
    // The phenology moves before the seasons, which read its new state, and before the mean
    // temperature that it reads is set to 0.
    if (moves_phenology) AdvancePhenologyRow(row, phenology_day);
    if (moves_season) UpdateRow(row, date, day, day_end.soil);
    if (mean_temperature != nullptr) {
      ForEachValidCell(raster, row, [&](Cell cell) { (*mean_temperature)[cell] = 0; });
    }
    // Counts after UpdateRow, so a period that begins or ends today is already seen.
    for (const LanduseLayer& layer : grids_.layers()) CountVegetationStep(raster, layer, row);
    if (each_row) each_row(row);
  });
  // Runs before previous_step_ is renewed: when the caller does not move the season, the day that
  // counts is that of the step before.
  if (ends_day) MarkBalanceDay(day_end.moves_season ? date : previous_step_, date);
  previous_step_ = date;
}

void LanduseUpdate::AddStepTemperature(int step_minutes) {
  if (grids_.mean_temperature() == nullptr) return;
  if (temperature_ == nullptr) temperature_ = run_.grids.FindGrid("temperature");
  if (temperature_ == nullptr) {
    Fail(ExitCode::kGridMissing,
         "could not find grid with label \"temperature\". \nThis grid must be present (either by "
         "interpolating or by reading or as standard grid) for using dynamic phenology\n");
  }
  Grid& mean = *grids_.mean_temperature();
  const auto minutes = static_cast<float>(step_minutes);
  ForEachValidCell(run_.raster, [&, minutes](Cell cell) {
    // Weights the temperature by the step's share of the day: at 12 °C a step of 60 minutes adds
    // 0.5, and 24 of them make 12. Step sets the sum back to 0 at the end of a day.
    mean[cell] += minutes * (*temperature_)[cell] / kMinutesPerDay;
  });
}

void LanduseUpdate::StartPhenologyDay(int day) {
  for (LanduseTableEntry& entry : grids_.table().entries) {
    // The flag forcing_only belongs to the entry, not to a cell, so the change holds for each cell
    // with this land use.
    if (entry.method == LanduseMethod::kChillingAndForcing && day == entry.phenology.dp2_t0_dorm) {
      entry.forcing_only = false;
    }
  }
}

void LanduseUpdate::AdvancePhenologyRow(int row, int day) {
  ForEachValidCell(run_.raster, row, [&](Cell cell) {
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
void LanduseUpdate::UpdateRow(int row, const ModelDate& date, int day, const SoilGrids* soil) {
  std::vector<LayerRow> layers;
  for (const LanduseLayer& layer : grids_.layers())
    layers.emplace_back(grids_, seasons_, layer, row);
  ForEachValidCell(run_.raster, row, [&](Cell cell) {
    const int column = cell.column;
    // Relies on at least one layer, which Step checks before the walk.
    const LayerRow* deepest = &layers.front();
    float old_depth = deepest->root_depth[column];
    for (const LayerRow& layer : layers) {
      const float position = layer.landuse[column];
      if (!(position > run_.raster.nodata())) {  // the layer is absent
        if (layer.albedo != nullptr) layer.albedo[column] = run_.raster.nodata();
        continue;
      }
      // Compares the depths until today, so it must come before Set. With 0.4 m above and 1.2 m
      // below, the lower layer is followed; if it gets 1.3 m today, Rebalance goes from 1.2 to
      // 1.3. Equal depths keep the upper layer.
      if (layer.root_depth[column] > old_depth) {
        deepest = &layer;
        old_depth = layer.root_depth[column];
      }
      const LanduseTableEntry& entry = grids_.table().AtPosition(position);
      const bool reset = day == entry.vegetation_reset_day;
      const int group = layer.groups[column];
      if (group >= 0) {
        layer.Set(column, seasons_.Shared(group), reset);
      } else {
        layer.Set(column, SeasonalValues::Of(OwnSeason(layer.layer, entry, cell, day), date),
                  reset);
      }
    }
    if (soil == nullptr) return;
    Rebalance({soil->capacity[cell], soil->moisture[cell], soil->saturated_share[cell],
               soil->inactive_capacity[cell], soil->inactive_moisture[cell]},
              old_depth, deepest->root_depth[column]);
    // Copied after Rebalance, so the old storage already belongs to the new root depth.
    soil->old_moisture[cell] = soil->moisture[cell];
  });
}

Season LanduseUpdate::OwnSeason(const LanduseLayer& layer, const LanduseTableEntry& entry,
                                Cell cell, int day) const {
  // A failure in the top layer keeps its plain message; in a lower one, the message also names the
  // cell and the layer.
  return layer.number == 1 ? grids_.SeasonAt(entry, layer, cell, day)
                           : grids_.LocatedSeasonAt(entry, layer, cell, day);
}

void LanduseUpdate::MarkBalanceDay(const ModelDate& day, const ModelDate& step) {
  const int day_of_year = JulianDayOfDate(day);
  const bool starts = day_of_year == balance_days_.reset;
  // If both days fall together, the start wins and no end is marked.
  const bool ends = !starts && day_of_year == balance_days_.write;
  if (!starts && !ends) return;
  // Marks every entry of the grid table, not just the grids of land use. The mark carries the date
  // of the step, which can be later than the day that was tested.
  run_.grids.ForEachEntry([&](MemoryGrid& grid) {
    (starts ? grid.vegetation_period_starts : grid.vegetation_period_ended) = true;
    if (ends) grid.vegetation_period_year = day.year;
    grid.vegetation_marked_on = step;
  });
}

}  // namespace zoravi
