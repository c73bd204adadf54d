#pragma once

#include <span>
#include <string>
#include <vector>

#include "config/landuse/landuse_layer.h"
#include "framework/base/error.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// The land use of a run as grids, which is how the processes read it.
class LanduseGrids {
 public:
  /// Registers the grids, fills them for the first day of the run and writes the main ones. The
  /// codes of "landuse" must be replaced. Without that grid there are no layers and no grids.
  LanduseGrids(RunContext& run, ParameterTables& tables);

  std::span<const LanduseLayer> layers() const { return layers_; }
  ParameterTable<LanduseTableEntry>& table() const { return table_; }

  /// The land use of a valid cell; null where the layer is absent.
  const LanduseTableEntry* EntryAt(const LanduseLayer& layer, Cell cell) const {
    const float position = layer.landuse[cell];
    return position > run_.raster.nodata() ? &table_.AtPosition(position) : nullptr;
  }
  GrowingSite SiteAt(const LanduseTableEntry& entry, const LanduseLayer& layer, Cell cell) const {
    if (!entry.IsDynamic()) return {.elevation = elevation_[cell]};
    const PhenologyState state = layer.phenology->At(cell);
    return {elevation_[cell], TruncateToInt(state.start_day), state.forcing_sum, state.start_times};
  }
  Season SeasonAt(const LanduseTableEntry& entry, const LanduseLayer& layer, Cell cell,
                  int day) const {
    return {entry, day, SiteAt(entry, layer, cell)};
  }
  /// The same, but a failure also says where it happened.
  Season LocatedSeasonAt(const LanduseTableEntry& entry, const LanduseLayer& layer, Cell cell,
                         int day) const;

  /// At the end of the run: writes the start times of the top layer, if there are any.
  void WriteFinalStartTimes() const;

  // Of the top layer; null without layers.
  Grid* albedo() const { return albedo_; }
  Grid* evaporation_resistance() const { return evaporation_resistance_; }  // s/m
  /// °C, of the day so far; null without dynamic phenology.
  Grid* mean_temperature() const { return mean_temperature_; }

 private:
  Grid& Register(const std::string& name);
  void AddLayer(int number, const Grid& landuse);
  void AddPhenology(LanduseLayer& layer);
  void AddStartTimes(LanduseLayer& layer);
  void FillCell(const LanduseLayer& layer, Cell cell, int day);
  void ClearCell(const LanduseLayer& layer, Cell cell);
  void WriteLayer(const LanduseLayer& layer);
  void WriteStartTimes(const LanduseLayer& layer, const char* suffix) const;

  RunContext& run_;
  ParameterTable<LanduseTableEntry>& table_;
  const Grid& elevation_;
  std::vector<LanduseLayer> layers_;
  Grid* albedo_ = nullptr;
  Grid* evaporation_resistance_ = nullptr;
  Grid* mean_temperature_ = nullptr;
};

}  // namespace zoravi
