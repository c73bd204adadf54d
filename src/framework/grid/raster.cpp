#include "framework/grid/raster.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace zoravi {

Raster::Raster(const GridMeasures& measures, const Grid& zone_grid, std::string zone_file)
    : measures_(measures),
      zone_grid_(&zone_grid),
      zone_file_(std::move(zone_file)),
      extents_(measures.nrows + 1),
      spans_(measures.nrows + 1) {
  for (int row = 1; row <= rows(); ++row) FindSpans(row);
  CutIntoBands();
}

void Raster::FindSpans(int row) {
  std::vector<RowExtent>& found = spans_[row];
  for (int column = 1; column <= columns(); ++column) {
    if (!IsValid({row, column})) continue;
    if (found.empty() || found.back().last != column - 1) found.push_back({column, column});
    found.back().last = column;
    ++valid_cell_count_;
  }
  if (!found.empty()) extents_[row] = {found.front().first, found.back().last};
}

// Long bands first, which memory serves best, and short ones at the end, so that the threads finish
// together. A small raster is one band: starting threads would cost more than it saves.
void Raster::CutIntoBands() {
  constexpr std::int64_t kSmallRaster = 4000;  // valid cells
  constexpr std::int64_t kShortestBand = 256;  // valid cells
  constexpr std::int64_t kBandsPerRest = 24;

  band_starts_ = {1};
  if (valid_cell_count_ > kSmallRaster) {
    std::int64_t left = valid_cell_count_;
    std::int64_t in_band = 0;
    for (int row = 1; row < rows(); ++row) {
      for (const RowExtent span : spans(row)) in_band += span.size();
      if (in_band < std::max(kShortestBand, left / kBandsPerRest)) continue;
      band_starts_.push_back(row + 1);
      left -= std::exchange(in_band, 0);
    }
  }
  band_starts_.push_back(rows() + 1);
}

std::string PlaceOf(const std::string& file, Cell cell) {
  return fmt::format("{}, row {}, column {}", file, cell.row, cell.column);
}

}  // namespace zoravi
