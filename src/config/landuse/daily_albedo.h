#pragma once

#include "config/landuse/landuse_albedo.h"
#include "config/landuse/landuse_grids.h"

namespace zoravi {

/// The albedo of the top layer, computed once for each day. Both arguments must outlive it.
LanduseAlbedo DailyLanduseAlbedo(const RunContext& run, const LanduseGrids& grids);

}  // namespace zoravi
