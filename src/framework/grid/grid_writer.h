#pragma once

#include <string>
#include <string_view>

#include "framework/grid/raster.h"

namespace zoravi {

/// Writes a binary grid file. The statistics in its header weigh each cell by `weights`, or by 1
/// without them and where a weight is -9999 or less. Cells outside the row extents become no-data,
/// in `grid` too. A value or a header statistic that is not finite is written nowhere: the run ends
/// with the file, the cell and `when`, the date of the step ("" at set-up).
template <typename T>
void WriteGrid(const std::string& path, Matrix<T>& grid, const Raster& raster, const Grid* weights,
               std::string_view when = {});

/// Writes a binary stack, every cell as it stands, and refuses one that is not finite as WriteGrid
/// does.
void WriteStackGrid(const std::string& path, const GridStack& stack, const Raster& raster,
                    std::string_view when = {});

}  // namespace zoravi
