#pragma once

#include <string_view>

#include "framework/process/run_context.h"

namespace zoravi {

/// The soil model's own subbasins, from the grid "zonegrid_soilmodel", which must give every valid
/// cell a whole-number code. A cell outside the zone grid is never computed; when it carries the
/// code of a subbasin, it adds to that subbasin's area in the list and to nothing else.
Zoning BuildSubbasins(RunContext& run, std::string_view module);

/// Calls work(cell, subbasin) for all valid cells in reading order, in the calling thread.
template <typename Work>
void ForEachSubbasinCell(const Raster& raster, const Zoning& subbasins, Work&& work) {
  for (int row = 1; row <= raster.rows(); ++row) {
    for (const ZoneSpan& span : subbasins.map.spans(row)) {
      for (int column = span.first; column <= span.last; ++column) {
        work(Cell{row, column}, span.zone);
      }
    }
  }
}

}  // namespace zoravi
