/*
 * Builds a grid or a stack as one string of bytes and writes it only after its values have passed
 * the test for finite numbers, so a refused grid never reaches WriteGridBytes. WriteGrid works row
 * by row: it masks the cells outside the extent, converts to float, tests, gathers statistics and
 * appends. Its header needs those statistics, so zeros hold the place until the last row is done.
 * WriteStackGrid knows its header beforehand and appends the layers cell by cell.
 */
#include "framework/grid/grid_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/error.h"
#include "framework/grid/grid_file_format.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

/// The statistics of a file header.
class RunningStatistics {
 public:
  // The first value sets both extremes, so the initial 0 of minimum_ and maximum_ takes no part in
  // the comparison.
  void Add(double value, double weight) {
    minimum_ = empty_ ? value : std::min(minimum_, value);
    maximum_ = empty_ ? value : std::max(maximum_, value);
    empty_ = false;
    weight_ += weight;
    sum_ += value * weight;
    squares_ += weight * value * value;
  }

  // Without any value the count and the extremes are 0, and mean and deviation are -9999. The
  // count is the sum of the weights, not the number of cells.
  void Store(GridFileHeader& header) const {
    constexpr float kUndefined = -9999;
    const float count = header.count = static_cast<float>(weight_);
    // The quotients below use totals already rounded to float; computing them in double could
    // change the stored bits.
    const float sum = header.sum = static_cast<float>(sum_);
    header.minimum = static_cast<float>(minimum_);
    header.maximum = static_cast<float>(maximum_);
    header.mean = count > 0 ? sum / count : kUndefined;
    header.deviation = kUndefined;
    if (count > 2) {
      // Value 2 with weight 1 and value 4 with weight 3 give count 4, sum 14 and squares 52, hence
      // (52 - 196 / 4) / 3 = 1.
      const float variance = (static_cast<float>(squares_) - sum * sum / count) / (count - 1);
      // Rounding can push the variance of nearly equal values below 0. It is then stored as it is,
      // since its root would be NaN and end the run.
      header.deviation = variance > 0 ? std::sqrt(variance) : variance;
    }
  }

 private:
  bool empty_ = true;
  double minimum_ = 0;
  double maximum_ = 0;
  double weight_ = 0;
  double sum_ = 0;
  double squares_ = 0;
};

template <typename T>
void MaskOutsideExtent(T* values, RowExtent extent, const Raster& raster) {
  T* const end = values + raster.columns() + 1;
  // For columns 3 to 5 of 8 this fills 1 and 2, and the next call fills 6 to 8. In an empty row
  // whose `last` is 0 or less the next call fills the whole row.
  if (extent.size() > 0) std::fill(values + 1, values + extent.first, raster.nodata());
  std::fill(values + std::max(extent.last, 0) + 1, end, raster.nodata());
}

/// Ends the run as a statistics row with such a value does, so that no file holds it.
[[noreturn]] void RefuseValue(const std::string& place, std::string_view when, float value) {
  Refuse(ExitCode::kUnexpected, when.empty() ? place : fmt::format("{}, {}", place, when),
         fmt::format("{}", value), "a finite result");
}

/// Values that are finite each may still add up beyond the float range.
void RefuseUnlessFinite(const GridFileHeader& header, const std::string& path,
                        std::string_view when) {
  // Minimum and maximum need no test, as they are values that passed one. A sum can fail: three
  // cells of 3e38 make 9e38, above the float limit of about 3.4e38.
  const std::pair<const char*, float> statistics[] = {{"count", header.count},
                                                      {"sum", header.sum},
                                                      {"mean", header.mean},
                                                      {"standard deviation", header.deviation}};
  for (const auto& [name, value] : statistics) {
    if (std::isfinite(value)) continue;
    RefuseValue(fmt::format("the header of {}, {}", path, name), when, value);
  }
}

}  // namespace

template <typename T>
void WriteGrid(const std::string& path, Matrix<T>& grid, const Raster& raster, const Grid* weights,
               std::string_view when) {
  GridFileHeader header = HeaderOf(raster.measures());
  std::vector<float> values(raster.columns() + 1);
  std::string bytes(sizeof header, '\0');
  bytes.reserve(sizeof header + sizeof(float) * raster.rows() * raster.columns());

  RunningStatistics statistics;
  for (int row = 1; row <= raster.rows(); ++row) {
    const RowExtent extent = raster.extent(row);
    // Comes before the copy, so that the file gets the masked cells too.
    MaskOutsideExtent(grid[row], extent, raster);
    // Conversion to float precedes the test, so a double too large for a float is refused and not
    // written as infinity.
    std::copy_n(grid[row], values.size(), values.begin());
    for (int column = extent.first; column <= extent.last; ++column) {
      const float value = values[column];
      if (!std::isfinite(value)) RefuseValue(PlaceOf(path, {row, column}), when, value);
      // With a no-data value of -9999, values up to -9998 are written but left out of the
      // statistics.
      if (value > raster.nodata() + 1.0)
        statistics.Add(value, weights ? CellWeight((*weights)[row][column]) : 1);
    }
    AppendBytes(bytes, &values[1], sizeof(float) * raster.columns());
  }
  statistics.Store(header);
  RefuseUnlessFinite(header, path, when);
  std::memcpy(bytes.data(), &header, sizeof header);
  WriteGridBytes(path, bytes, std::is_same_v<T, float> ? "\n" : "");
}

// The template's body is visible only here, so another element type needs its own line.
template void WriteGrid(const std::string&, Matrix<float>&, const Raster&, const Grid*,
                        std::string_view);
template void WriteGrid(const std::string&, Matrix<double>&, const Raster&, const Grid*,
                        std::string_view);

void WriteStackGrid(const std::string& path, const GridStack& stack, const Raster& raster,
                    std::string_view when) {
  GridFileHeader header = HeaderOf(raster.measures());
  header.deviation = static_cast<float>(stack.last_layer());
  std::string bytes;
  AppendBytes(bytes, &header, sizeof header);
  ForEachCellInOrder(raster, [&](Cell cell) {
    // The layers of a cell lie side by side in memory and go out as one piece: with last layer 2,
    // three floats or 12 bytes. The stack must not be empty, because last_layer() reads its first
    // row.
    const std::span<const float> layers(stack[cell], stack.last_layer() + 1);
    for (const float value : layers) {
      if (!std::isfinite(value)) RefuseValue(PlaceOf(path, cell), when, value);
    }
    AppendBytes(bytes, layers.data(), layers.size_bytes());
  });
  WriteGridBytes(path, bytes, "");
}

}  // namespace zoravi
