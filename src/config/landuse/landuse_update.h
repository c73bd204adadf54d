#pragma once

#include <functional>
#include <optional>

#include "config/landuse/landuse_grids.h"
#include "config/landuse/shared_seasons.h"
#include "config/tables/landuse_table.h"

namespace zoravi {

/// Keeps the land-use grids in step with the season. Every step counts towards the vegetation
/// period and the day's mean temperature; the parameters change only in a step that ends a day.
class LanduseUpdate {
 public:
  /// Both arguments must outlive the update.
  LanduseUpdate(RunContext& run, LanduseGrids& grids);

  /// Finds the grids of a soil model that is switched on. Without one the parameters and the
  /// phenology keep the values of the first day.
  void LinkSoilModel();
  /// For a soil model that starts from its stored grids, which hold the root zone of the end of
  /// the day before the first step: gives the land-use grids the values of that day, as the update
  /// at its end gave them, and the available soil moisture, unless it is stored itself, the
  /// capacity of those roots. The update of the first day then moves the soil between the root
  /// zone and the inactive zone as an unbroken run moves it, and a restart on a day when roots grow
  /// or withdraw keeps the water.
  void StartFromTheDayBefore(bool capacity_is_stored);

  /// Adds the temperature of a step of `step_minutes` to the day's mean of the phenology. Called
  /// in every step once the weather is interpolated, before evapotranspiration can raise the
  /// temperature grid to that of the daylight hours.
  void AddStepTemperature(int step_minutes);
  /// Called in every step, after the processes.
  /// `each_row` is called for every row once the row is up to date, from the parallel walk.
  void UpdateLanduseParameters(const ModelDate& date,
                               const std::function<void(int row)>& each_row = {});
  /// The form that needs no soil model and rebalances no storage, and adds the step's temperature
  /// itself. A grid "MeanThetaInRootZone", if there is one, scales the forcing of the phenology.
  void UpdateLanduseParametersPlain(const ModelDate& date, int step_minutes);

 private:
  /// See RootZone.
  struct SoilGrids {
    Grid& capacity;
    Grid& moisture;
    Grid& old_moisture;
    Grid& saturated_share;
    Grid& inactive_capacity;
    Grid& inactive_moisture;
  };
  /// What happens at the end of a day.
  struct DayEnd {
    bool moves_season;
    const SoilGrids* soil = nullptr;  // to be rebalanced
  };

  void Step(const ModelDate& date, DayEnd day_end,
            const std::function<void(int row)>& each_row = {});
  /// Before the walk of a step that ends `day`: which land uses begin to chill.
  void StartPhenologyDay(int day);
  /// Moves the phenology of a row on by the day's mean temperature.
  void AdvancePhenologyRow(int row, int day);
  /// Sets the parameters of a row for the season of the day. Reads and writes only that row.
  void UpdateRow(int row, const ModelDate& date, int day, const SoilGrids* soil);
  /// The season of a cell that shares none.
  Season OwnSeason(const LanduseLayer& layer, const LanduseTableEntry& entry, Cell cell,
                   int day) const;
  /// The balances go by the day of the year of `day`; `step` is the step that marks them.
  void MarkBalanceDay(const ModelDate& day, const ModelDate& step);

  RunContext& run_;
  LanduseGrids& grids_;
  BalanceDays balance_days_;
  SharedSeasons seasons_;
  std::optional<SoilGrids> soil_;
  const Grid* temperature_ = nullptr;      // °C; found in the first step
  const Grid* root_zone_theta_ = nullptr;  // only in the plain form
  ModelDate previous_step_;                // day 0 before the first
};

}  // namespace zoravi
