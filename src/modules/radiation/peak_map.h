#pragma once

#include <algorithm>

#include "framework/grid/matrix.h"

namespace zoravi {

/// A coarse upper bound of the terrain in any window of a fixed size.
class PeakMap {
 public:
  /// For the raster of `elevation`, and windows of `rows` by `columns` cells.
  PeakMap(const Grid& elevation, int rows, int columns);

  void Survey(const Grid& elevation);

  /// No cell is higher (m) in the window with this north-western corner, which may lie west of the
  /// raster.
  float PeakFrom(Cell corner) const {
    return peaks_[corner.row / kBlock][std::max(corner.column, 0) / kBlock];
  }

 private:
  static constexpr int kBlock = 8;  // the corners in a square of this side share one value

  int window_rows_;
  int window_columns_;
  Grid peaks_;
};

}  // namespace zoravi
