#pragma once

#include <vector>

#include "framework/grid/raster.h"
#include "framework/process/sun.h"

namespace zoravi {

/// The way from a cell towards the sun, as a line of neighbouring cells (Bresenham 1965). It has
/// the same shape wherever it starts.
class SunRay {
 public:
  struct Offset {
    int rows;
    int columns;
  };

  explicit SunRay(const GridMeasures& measures);

  void Aim(SunDirection sun);

  /// The metres that the ray gains in each step; negative with the sun below the horizon.
  float rise() const { return rise_; }
  /// The most steps that it can take from any cell.
  int length() const { return static_cast<int>(offsets_.size()) - 1; }
  /// How far it has come after `step` steps.
  Offset offset(int step) const { return offsets_[step]; }

  /// The steps until the ray has reached the row, or the column, at the sun's edge of the raster.
  /// It ends with the first of the two.
  int StepsFromRow(int row) const { return steps_from_row_[row]; }
  int StepsFromColumn(int column) const { return steps_from_column_[column]; }
  /// Those of all columns, by column.
  const int* StepsFromColumns() const { return steps_from_column_.data(); }

  bool heads_north() const { return heads_north_; }
  bool heads_east() const { return heads_east_; }

 private:
  void LayOut(Offset major, Offset minor, int major_count, int minor_count);
  void CountStepsToEdges();

  GridMeasures measures_;
  bool heads_north_ = false;
  bool heads_east_ = false;
  float rise_ = 0;
  std::vector<Offset> offsets_;
  std::vector<int> steps_from_row_;
  std::vector<int> steps_from_column_;
};

}  // namespace zoravi
