#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "framework/grid/raster.h"

// Reading grid files: ASCII when the first four bytes are "ncol" in any case, binary otherwise.

namespace zoravi {

struct GridReadOptions {
  bool fill_holes = false;  // give valid cells without a value that of a cell nearby
  bool announce = true;
  bool stored_state = false;  // what a run has left: refuse values that no run leaves
};

/// Reads a grid, which must have the measures of the raster. `reader` is the name of the object
/// that wants it, for the messages on `out`.
Grid ReadGrid(const std::string& path, const Raster& raster, GridReadOptions options,
              std::string_view reader, std::ostream& out);

struct ZoneGridFile {
  GridMeasures measures;
  Grid codes;
};

/// Reads the grid whose measures all others must have.
ZoneGridFile ReadZoneGrid(const std::string& path);

}  // namespace zoravi
