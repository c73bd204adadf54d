#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/grid/matrix.h"

namespace zoravi {

/// The geometry that all grids of a run share.
struct GridMeasures {
  int ncols = 0;
  int nrows = 0;
  float xll = 0;       // m, lower-left corner
  float yll = 0;       // m
  float cellsize = 0;  // m
  float nodata = 0;
};

/// The columns `first` to `last` of a row; none by default.
struct RowExtent {
  int first = 0;
  int last = -1;

  int size() const { return last - first + 1; }
};

/// What a cell of a grid of weights counts for in zones and statistics: a weight of -9999 or less,
/// such as on a cell off the zones, counts as a whole cell.
inline float CellWeight(float given) { return given > -9999 ? given : 1; }

/// The raster of a run and its valid cells: those that the zone grid gives a zone.
class Raster {
 public:
  Raster() = default;
  /// `zone_grid` must outlive the raster; `zone_file` is its path, for messages.
  Raster(const GridMeasures& measures, const Grid& zone_grid, std::string zone_file);

  const GridMeasures& measures() const { return measures_; }
  int rows() const { return measures_.nrows; }
  int columns() const { return measures_.ncols; }
  float nodata() const { return measures_.nodata; }
  const Grid& zone_grid() const { return *zone_grid_; }
  const std::string& zone_file() const { return zone_file_; }

  bool Contains(Cell cell) const {
    return cell.row >= 1 && cell.row <= rows() && cell.column >= 1 && cell.column <= columns();
  }
  bool IsValid(Cell cell) const { return (*zone_grid_)[cell] != nodata(); }
  std::int64_t valid_cell_count() const { return valid_cell_count_; }

  /// From the first to the last valid cell of a row; cells between them need not be valid.
  RowExtent extent(int row) const { return extents_[row]; }
  /// The unbroken stretches of valid cells in a row, from west to east.
  std::span<const RowExtent> spans(int row) const { return spans_[row]; }
  /// The first row of each piece of work that a thread takes at a time, and then rows() + 1.
  std::span<const int> band_starts() const { return band_starts_; }

  /// A grid with `value` on the valid cells and no-data on the others.
  template <typename T = float>
  Matrix<T> NewGrid(float value = 0) const {
    Matrix<T> grid(rows(), columns());
    grid.Fill(nodata());
    for (int row = 1; row <= rows(); ++row) {
      for (const RowExtent span : spans(row)) {
        for (int column = span.first; column <= span.last; ++column) grid[row][column] = value;
      }
    }
    return grid;
  }

 private:
  void FindSpans(int row);
  void CutIntoBands();

  GridMeasures measures_;
  const Grid* zone_grid_ = nullptr;
  std::string zone_file_;
  std::int64_t valid_cell_count_ = 0;
  std::vector<RowExtent> extents_;
  std::vector<std::vector<RowExtent>> spans_;
  std::vector<int> band_starts_;
};

/// "in/soil.asc, row 3, column 7", for messages.
std::string PlaceOf(const std::string& file, Cell cell);

}  // namespace zoravi
