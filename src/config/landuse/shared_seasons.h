#pragma once

#include <cstddef>
#include <vector>

#include "config/landuse/landuse_grids.h"

namespace zoravi {

/// A season of a land use and the values that the grids take from it.
struct SeasonalValues {
  Season season;
  LayerParameters parameters;
  // Of the top layer.
  float albedo;
  float evaporation_resistance;  // s/m

  /// `date` is that of the season's day.
  static SeasonalValues Of(const Season& season, const ModelDate& date) {
    return {season, LayerParameters::Of(season, date), season.Value(&Fixpoint::albedo),
            season.Value(&Fixpoint::rs_evaporation)};
  }
};

/// The seasons of the day. Without dynamic phenology the fixpoints of a land use fall on days
/// that depend on the elevation alone, and cells whose days are all the same share the season:
/// it is found once a day for all of them. A dynamic phenology moves the days cell by cell.
class SharedSeasons {
 public:
  /// For the first `layer_count` layers of `grids`, which must outlive it.
  SharedSeasons(const Raster& raster, const LanduseGrids& grids, std::size_t layer_count)
      : raster_(raster), grids_(grids), layer_count_(layer_count) {}

  /// Finds the seasons of `date`, outside any parallel walk. The first call sorts the cells by
  /// their fixpoint days; the elevation must not change after it.
  void Find(const ModelDate& date);

  /// Null where the cell finds its own season, and where the layer has no land use.
  const SeasonalValues* At(const LanduseLayer& layer, Cell cell) const {
    const int group = groups_[layer.number - 1][cell];
    return group < 0 ? nullptr : &seasons_[group];
  }
  /// The same in two parts: the group of each cell of a row by column, -1 where it has none, and
  /// the season of a group.
  const int* Groups(const LanduseLayer& layer, int row) const {
    return groups_[layer.number - 1][row];
  }
  const SeasonalValues& Shared(int group) const { return seasons_[group]; }

 private:
  /// Cells of one land use whose fixpoints fall on the same days.
  struct Group {
    const LanduseTableEntry* entry;
    GrowingSite site;  // of the first cell
  };

  void SortCells();

  const Raster& raster_;
  const LanduseGrids& grids_;
  std::size_t layer_count_;
  std::vector<Matrix<int>> groups_;  // by layer: the group of each cell, or -1
  std::vector<Group> sites_;         // by group
  std::vector<SeasonalValues> seasons_;
  bool sorted_ = false;
};

}  // namespace zoravi
