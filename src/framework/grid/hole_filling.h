#pragma once

#include <string>

#include "framework/grid/raster.h"

namespace zoravi {

/// Turns the file's no-data value into the raster's, and gives each valid cell without a value that
/// of a cell at most 10 rows away. Every replacement is logged under `path`. Cells outside the
/// zones keep their values.
void FillHoles(Grid& grid, float file_nodata, const Raster& raster, const std::string& path);

}  // namespace zoravi
