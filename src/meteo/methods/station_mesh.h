#pragma once

#include <vector>

#include "meteo/methods/station_frame.h"

namespace zoravi {

/// Indices of stations: the columns from west to east, each from south to north.
using StationMesh = std::vector<std::vector<int>>;

/// Sorts the stations into columns. Ends the run unless these are equally long.
StationMesh BuildSplineMesh(const StationFrame& frame);

}  // namespace zoravi
