#pragma once

#include <limits>
#include <vector>

#include "framework/process/run_context.h"

// The grids that the control file names.

namespace zoravi {

/// A grid that has its entry in the table but is not read yet.
struct NamedGrid {
  MemoryGrid* entry;
  bool fill_holes = false;
};

/// Registers the grids of [zone_grid], [elevation_model] and [standard_grids]; gives all but the
/// first.
std::vector<NamedGrid> ReadGridNames(RunContext& run);

/// Reads the zone grid, which sets the raster, and then the others.
void ReadNamedGrids(RunContext& run, const std::vector<NamedGrid>& grids);

/// Reads or fills the grids of [variable_grids], which modules change, and gives their outputs.
/// `calendar` says when their months end. The names of those read from their files go to `stored`
/// when it is given.
std::vector<GridOutput> ReadVariableGrids(RunContext& run, Calendar calendar,
                                          std::vector<std::string>* stored = nullptr);

/// The largest value within the row extents, and at least -9999. Values above `ceiling` stand for
/// no data.
float GridMaximum(const Grid& grid, const Raster& raster,
                  float ceiling = std::numeric_limits<float>::infinity());

}  // namespace zoravi
