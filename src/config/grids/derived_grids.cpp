/*
 * Registers a grid under a file name made from that of its source, and later writes its data to
 * that file with the run's cell weights.
 */
#include "config/grids/derived_grids.h"

#include "framework/base/paths.h"
#include "framework/grid/grid_writer.h"

namespace zoravi {

MemoryGrid& AddDerivedGrid(RunContext& run, std::string_view name, const MemoryGrid& source,
                           std::string_view suffix) {
  return run.grids.RegisterGrid(name, DerivedFileName(source.file, suffix), run.raster.NewGrid());
}

void WriteDerivedGrid(RunContext& run, MemoryGrid& grid) {
  WriteGrid(grid.file, grid.data, run.raster, run.supplied_cell_weights);
}

}  // namespace zoravi
