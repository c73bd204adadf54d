/*
 * Bounds the terrain under a window by one maximum for each square of 8 by 8 window corners, so
 * that a lookup is a single read. Survey() must fill peaks_ before PeakFrom() is asked.
 */
#include "modules/radiation/peak_map.h"

#include <limits>

namespace zoravi {

PeakMap::PeakMap(const Grid& elevation, int rows, int columns)
    : window_rows_(rows),
      window_columns_(columns),
      peaks_(elevation.rows() / kBlock, elevation.columns() / kBlock) {}

void PeakMap::Survey(const Grid& elevation) {
  for (int north = 0; north <= elevation.rows(); north += kBlock) {
    // The last corner of the square reaches window_rows_ - 1 rows further: with 40 rows and north
    // = 8, that corner is row 15 and its window ends at row 54.
    const int south = std::min(north + kBlock + window_rows_ - 2, elevation.rows());
    for (int west = 0; west <= elevation.columns(); west += kBlock) {
      const int east = std::min(west + kBlock + window_columns_ - 2, elevation.columns());
      float peak = std::numeric_limits<float>::lowest();
      for (int row = std::max(north, 1); row <= south; ++row) {
        const float* heights = elevation[row];
        peak = std::max(peak, *std::max_element(heights + std::max(west, 1), heights + east + 1));
      }
      peaks_[north / kBlock][west / kBlock] = peak;
    }
  }
}

}  // namespace zoravi
