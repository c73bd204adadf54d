#pragma once

#include <string>

#include "framework/grid/raster.h"

namespace zoravi {

/// Writes a binary grid file. The statistics in its header weigh each cell by `weights`, or by 1
/// without them and where a weight is -9999 or less. Cells outside the row extents become no-data,
/// in `grid` too.
template <typename T>
void WriteGrid(const std::string& path, Matrix<T>& grid, const Raster& raster, const Grid* weights);

/// Writes a binary stack, every cell as it stands.
void WriteStackGrid(const std::string& path, const GridStack& stack, const Raster& raster);

}  // namespace zoravi
