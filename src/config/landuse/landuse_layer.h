#pragma once

#include <algorithm>
#include <optional>

#include "config/landuse/phenology.h"
#include "config/landuse/season.h"
#include "config/tables/parameter_tables.h"
#include "framework/grid/memory_grid_table.h"

namespace zoravi {

/// The grids of dynamic phenology in one layer; see PhenologyState.
struct PhenologyGrids {
  Grid& forcing_sum;
  Grid& start_day;
  Grid& chilling_sum;
  Grid& forcing_threshold;
  MemoryGrid* start_times = nullptr;  // a stack; null unless a land use counts degree-days

  PhenologyState At(Cell cell) const {
    return {forcing_sum[cell], start_day[cell], chilling_sum[cell], forcing_threshold[cell],
            start_times != nullptr ? start_times->stack[cell] : nullptr};
  }
};

/// The parameters of a land use in a layer on one day, within the bounds that the processes need.
struct LayerParameters {
  float root_depth;               // m
  float cover;                    // share of the ground
  float leaf_area_index;          // m² of leaves per m² of ground
  float canopy_resistance;        // s/m
  float interception_resistance;  // s/m
  float roughness_length;         // m

  /// `date` is that of the season's day.
  static LayerParameters Of(const Season& season, const ModelDate& date) {
    constexpr float kShortest = 0.01F;  // m
    return {.root_depth = std::max(season.Value(&Fixpoint::root_depth), kShortest),
            .cover = std::clamp(season.Value(&Fixpoint::vcf), 0.F, 1.F),
            .leaf_area_index = std::max(season.Value(&Fixpoint::lai), 0.F),
            .canopy_resistance = std::max(season.CanopyResistance(date), 0.F),
            .interception_resistance = std::max(season.Value(&Fixpoint::rs_interception), 0.F),
            .roughness_length = std::max(season.Value(&Fixpoint::z0), kShortest)};
  }
};

/// The grids of one land-use layer. They hold no-data where the layer is absent.
struct LanduseLayer {
  int number;           // from 1 at the top
  const Grid& landuse;  // positions in the land-use table

  Grid& root_depth;               // m
  Grid& cover;                    // share of the ground
  Grid& leaf_area_index;          // m² of leaves per m² of ground
  Grid& canopy_resistance;        // s/m
  Grid& interception_resistance;  // s/m
  Grid& roughness_length;         // m

  // Days of the year: -1 until they come, 0 for a land use without a vegetation period.
  Grid& vegetation_start;
  Grid& vegetation_stop;
  Grid& vegetation_duration;  // steps

  std::optional<PhenologyGrids> phenology{};  // when any land use is dynamic

  /// Sets the six parameters of a cell.
  void SetParameters(Cell cell, const LayerParameters& parameters) const {
    root_depth[cell] = parameters.root_depth;
    cover[cell] = parameters.cover;
    leaf_area_index[cell] = parameters.leaf_area_index;
    canopy_resistance[cell] = parameters.canopy_resistance;
    interception_resistance[cell] = parameters.interception_resistance;
    roughness_length[cell] = parameters.roughness_length;
  }
  void SetParameters(Cell cell, const Season& season, const ModelDate& date) const {
    SetParameters(cell, LayerParameters::Of(season, date));
  }
};

}  // namespace zoravi
