#pragma once

#include <functional>

#include "framework/base/date.h"
#include "framework/grid/matrix.h"

namespace zoravi {

/// Gives the albedo that the top land-use layer has without snow on a date, for every valid cell.
/// Called once a step, outside any parallel walk; the grid is valid until the next call.
using LanduseAlbedo = std::function<const Grid&(const ModelDate&)>;

}  // namespace zoravi
