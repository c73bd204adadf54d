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

  /// Called in every step, after the processes.
  /// `each_row` is called for every row once the row is up to date, from the parallel walk.
  void UpdateLanduseParameters(const ModelDate& date, int step_minutes,
                               const std::function<void(int row)>& each_row = {});
  /// The form that needs no soil model and rebalances no storage. A grid "MeanThetaInRootZone", if
  /// there is one, scales the forcing of the phenology.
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

  void Step(const ModelDate& date, int step_minutes, DayEnd day_end,
            const std::function<void(int row)>& each_row = {});
  void AddToMeanTemperature(int step_minutes);
  void MoveSeason(const ModelDate& date, const SoilGrids* soil);
  void UpdateLayerVegetation(int day);
  void UpdateRow(int row, const ModelDate& date, int day, const SoilGrids* soil);
  /// The season of a cell that shares none.
  Season OwnSeason(const LanduseLayer& layer, const LanduseTableEntry& entry, Cell cell,
                   int day) const;
  void MarkBalanceDay(int day);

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
