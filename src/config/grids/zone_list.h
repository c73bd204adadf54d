#pragma once

#include "framework/grid/zones.h"

namespace zoravi {

/// Lists the zones of the raster's zone grid. A cell's code is the whole part of its value; without
/// `weights` every cell weighs 1.
ZoneList BuildZoneList(const Raster& raster, const Grid* weights);

}  // namespace zoravi
