#pragma once

#include "framework/process/run_context.h"

namespace zoravi {

/// Completes "CellSizeX", "CellSizeY" and "RelCellArea" from those of them that the control file
/// supplies. Without any, the cells are squares of the raster's cell size.
void CreateCellSizeGrids(RunContext& run);

/// "CoordX" and "CoordY": the lower-left corner of each cell, summed up from the cell sizes.
void CreateCoordinateGrids(RunContext& run);

}  // namespace zoravi
