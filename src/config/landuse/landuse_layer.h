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

  /// Sets the six parameters of a cell, within the bounds that the processes need.
  void SetParameters(Cell cell, const Season& season, const ModelDate& date) const {
    constexpr float kShortest = 0.01F;  // m
    root_depth[cell] = std::max(season.Value(&Fixpoint::root_depth), kShortest);
    cover[cell] = std::clamp(season.Value(&Fixpoint::vcf), 0.F, 1.F);
    leaf_area_index[cell] = std::max(season.Value(&Fixpoint::lai), 0.F);
    canopy_resistance[cell] = std::max(season.CanopyResistance(date), 0.F);
    interception_resistance[cell] = std::max(season.Value(&Fixpoint::rs_interception), 0.F);
    roughness_length[cell] = std::max(season.Value(&Fixpoint::z0), kShortest);
  }
};

}  // namespace zoravi
