/*
 * Loads the list's current grid when a step begins and copies its valid spans into the output
 * rows. Rows can be asked for only between the beginning and the end of a step, while the grid is
 * held.
 */
#include "meteo/methods/listed_grids.h"

#include <algorithm>

#include "framework/base/signals.h"
#include "framework/grid/grid_reader.h"

namespace zoravi {

void ListedGridsMethod::BeginStep() {
  grid_ =
      ReadGrid(context_.inputs.grid_list->current().file_name, context_.run.raster,
               {.fill_holes = true, .announce = false}, context_.settings.name, context_.run.out);
  InstallSigIntHandler();
}

void ListedGridsMethod::InterpolateRow(int row, float* values) {
  for (const RowExtent span : context_.run.raster.spans(row)) {
    std::copy_n(grid_[row] + span.first, span.size(), values + span.first);
  }
}

}  // namespace zoravi
