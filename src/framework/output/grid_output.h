#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "framework/base/date.h"
#include "framework/grid/memory_grid_table.h"
#include "framework/grid/raster.h"
#include "framework/output/write_code.h"

namespace zoravi {

/// What a grid output needs of its run. All of it must outlive the output.
struct GridOutputContext {
  const Raster* raster;
  const ModelTime* time;
  MemoryGridTable* grids;
  const Grid* weights;  // for the statistics in the file headers; may be null
  std::string owner;    // the object that computes the grid, for messages
  Calendar calendar{};  // says when a month ends
};

/// Accumulates and writes a registered grid as its write code asks.
class GridOutput {
 public:
  GridOutput(GridOutputContext context, MemoryGrid& entry, int write_code);

  /// Adds a row of the step to the sums and extremes. The walk that computes the grid may call it
  /// for each row that it has finished, which saves Record a walk of its own.
  void TakeRow(int row) {
    if (taken_rows_.empty()) return;
    if (accumulates_) AccumulateRow(row);
    if (!kept_.empty()) std::copy_n(entry_->data[row], raster().columns() + 1, kept_[row]);
    taken_rows_[row] = 1;
  }
  /// For a grid that a later part of the same walk changes: Record then writes each row as it was
  /// taken.
  void KeepTakenRows();
  /// Called once a step, when the grid is computed; takes the rows that were not taken yet. A
  /// period that is still open when the run ends is not written.
  void Record(const ModelDate& date);

  /// Whether `period` ends with the step of `date`.
  bool IsDue(Period period, const ModelDate& date) const;
  const WriteCode& code() const { return code_; }
  const Raster& raster() const { return *context_.raster; }
  MemoryGrid& entry() const { return *entry_; }

 private:
  void FindVegetationGrids();
  void TakeRemainingRows();
  void AccumulateRow(int row);
  void AccumulateVegetationRow(int row, const Grid& grid);
  /// Writes or clears the period as the land-use update has marked it.
  void RecordVegetationPeriod(const ModelDate& date);
  void WriteSum(const ModelDate& date);
  template <typename T>
  void Write(std::string_view suffix, Matrix<T>& grid, const ModelDate& date) const;

  GridOutputContext context_;
  MemoryGrid* entry_;
  WriteCode code_;

  // Each is empty unless the code asks for it.
  Matrix<double> sum_;
  Grid minimum_;
  Grid maximum_;
  Matrix<double> vegetation_sum_;
  double step_count_ = 0;         // in sum_
  bool accumulates_;              // into sums or extremes
  Grid kept_;                     // the rows as they were taken; empty unless they are kept
  std::vector<char> taken_rows_;  // by row, in this step; empty unless a row is worth taking

  const Grid* vegetation_start_ = nullptr;
  const Grid* vegetation_stop_ = nullptr;
  const Grid* vegetation_duration_ = nullptr;
};

}  // namespace zoravi
