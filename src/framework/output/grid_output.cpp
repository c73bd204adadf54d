/*
 * Accumulates a registered grid over time and writes the grid, its sums and its extremes when
 * their periods end. Rows are added by TakeRow, either during the walk that computes the grid or
 * from TakeRemainingRows, which skips the rows already marked in taken_rows_. Record then books
 * the vegetation period, counts the step and writes what IsDue reports for the date. Record has to
 * come once a step, after the grid is computed, because it also clears the marks for the next
 * step.
 */
#include "framework/output/grid_output.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "framework/base/paths.h"
#include "framework/grid/grid_writer.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

std::string_view SumExtension(bool mean) { return mean ? "mit" : "sum"; }

std::string SumSuffix(Period period, bool mean, const ModelDate& date) {
  // Names carry two digits of the year: for 7 May 2003 a sum gets "_0305.07s" by day, "_0305.sum"
  // by month and "_0300.sum" by year.
  const int year = date.year % 100;
  switch (period) {
    case Period::kYear:
      return fmt::format("_{:02}00.{}", year, SumExtension(mean));
    case Period::kMonth:
      return fmt::format("_{:02}{:02}.{}", year, date.month, SumExtension(mean));
    case Period::kDay:
      return fmt::format("_{:02}{:02}.{:02}{}", year, date.month, date.day, mean ? 'm' : 's');
    default:
      return fmt::format(".{}", SumExtension(mean));
  }
}

}  // namespace

GridOutput::GridOutput(GridOutputContext context, MemoryGrid& entry, int write_code)
    : context_(std::move(context)), entry_(&entry), code_(write_code) {
  // The first number that a cell takes replaces these starting values in std::min and std::max.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (code_.sum != Period::kNever) sum_ = raster().NewGrid<double>();
  if (code_.minimum) minimum_ = raster().NewGrid(kInfinity);
  if (code_.maximum) maximum_ = raster().NewGrid(-kInfinity);
  if (code_.vegetation_sum) vegetation_sum_ = raster().NewGrid<double>();
  accumulates_ = !sum_.empty() || code_.minimum || code_.maximum;
  // Rows count from 1, so slot 0 stays unused. A vector that is not empty is also what makes
  // TakeRow do anything.
  if (accumulates_) taken_rows_.resize(raster().rows() + 1);
}

void GridOutput::KeepTakenRows() {
  // Sums and extremes are added at the moment a row is taken and need no copy. Only the grid of
  // the step and the vegetation sum are read later, in Record, when the entry may have changed.
  if (code_.current == Period::kNever && !code_.vegetation_sum) return;
  kept_ = entry_->data.Clone();
  // Needed even without sums or extremes, since TakeRow returns early while this vector is empty
  // and would then copy nothing into kept_.
  taken_rows_.resize(raster().rows() + 1);
}

bool GridOutput::IsDue(Period period, const ModelDate& date) const {
  const ModelTime& time = *context_.time;
  switch (period) {
    case Period::kNever:
      return false;
    case Period::kStep:
      return true;
    case Period::kDay:
      return time.EndsDay(date);
    case Period::kMonth:
      return time.EndsDay(date) && date.day == context_.calendar.DaysInMonth(date.month);
    case Period::kYear:
      return time.EndsDay(date) && date.day == 31 && date.month == 12;
    case Period::kRun:
      return time.EndsRun(date);
  }
  return false;
}

void GridOutput::Record(const ModelDate& date) {
  // The lookup waits for the first Record, so the vegetation grids need not be registered yet when
  // the output is constructed.
  if (code_.vegetation_sum && vegetation_start_ == nullptr) FindVegetationGrids();
  // Must run before the grid is used: it completes the sums, the extremes and kept_ with the rows
  // that the walk did not hand over.
  TakeRemainingRows();
  Grid& grid = kept_.empty() ? entry_->data : kept_;
  if (code_.vegetation_sum) {
    // A grid recorded after the land-use update of its step books that step in the period that
    // the update closes; any other grid meets the mark in the next step, which is not the period's.
    const bool marked_earlier = entry_->vegetation_marked_on != date;
    if (marked_earlier) RecordVegetationPeriod(date);
    ForEachRow(raster(), [&](int row) { AccumulateVegetationRow(row, grid); });
    if (!marked_earlier) RecordVegetationPeriod(date);
  }
  // Counts this step before WriteSum divides by the count, as its values are already in the sum.
  if (accumulates_ || code_.vegetation_sum) ++step_count_;

  if (IsDue(code_.current, date)) {
    // With dated names, 7 May at hour 24 gets the suffix "_0507.024"; otherwise the same file name
    // is used each time.
    if (code_.dated_names) {
      Write(fmt::format("_{:02}{:02}.{:03}", date.month, date.day, date.hour), grid, date);
    } else {
      WriteGrid(entry_->file, grid, raster(), context_.weights, DateHourText(date));
    }
  }
  if (code_.minimum && IsDue(Period::kRun, date)) Write(".min", minimum_, date);
  if (code_.maximum && IsDue(Period::kRun, date)) Write(".max", maximum_, date);
  if (IsDue(code_.sum, date)) WriteSum(date);
}

void GridOutput::FindVegetationGrids() {
  // Appends the layer part of the entry's file name, so that the output of a layer looks up the
  // grids of that layer.
  const auto find = [&](std::string name) {
    return &context_.grids->RequireGrid(name.append(LayerOfFileName(entry_->file)), context_.owner);
  };
  vegetation_start_ = find("VegetationStart");
  vegetation_stop_ = find("VegetationStop");
  vegetation_duration_ = find("VegetationDuration");
}

void GridOutput::AccumulateRow(int row) {
  const Grid& grid = entry_->data;
  const auto each_cell = [&](auto work) { ForEachValidCell(raster(), row, work); };
  if (!sum_.empty()) each_cell([&](Cell cell) { sum_[cell] += grid[cell]; });
  if (code_.minimum) {
    each_cell([&](Cell cell) { minimum_[cell] = std::min(minimum_[cell], grid[cell]); });
  }
  if (code_.maximum) {
    each_cell([&](Cell cell) { maximum_[cell] = std::max(maximum_[cell], grid[cell]); });
  }
}

void GridOutput::TakeRemainingRows() {
  if (taken_rows_.empty()) return;
  // Spares a second walk when TakeRow has already been called for each row.
  const bool all_taken = std::all_of(taken_rows_.begin() + 1, taken_rows_.end(),
                                     [](char taken) { return taken != 0; });
  if (!all_taken) {
    ForEachRow(raster(), [&](int row) {
      if (taken_rows_[row] == 0) TakeRow(row);
    });
  }
  std::fill(taken_rows_.begin(), taken_rows_.end(), 0);
}

void GridOutput::AccumulateVegetationRow(int row, const Grid& grid) {
  ForEachValidCell(raster(), row, [&](Cell cell) {
    // A cell grows once its start is set and while its stop is not: start 120 with stop 0 counts,
    // start 120 with stop 270 or start -1 does not.
    const bool growing = (*vegetation_start_)[cell] >= 0 && (*vegetation_stop_)[cell] <= 0;
    if (growing && grid[cell] != raster().nodata()) vegetation_sum_[cell] += grid[cell];
  });
}

void GridOutput::RecordVegetationPeriod(const ModelDate& date) {
  // The exchange clears the mark as it is read, so a period is written once. The end is handled
  // before the start, because a new start sets the sums to 0.
  if (std::exchange(entry_->vegetation_period_ended, false)) {
    // For means, cells without a duration get nodata in this copy, which keeps that value out of
    // the running sum. A sum of 300 over 150 steps is written as 2.
    Matrix<double> written = vegetation_sum_.Clone();
    if (code_.vegetation_as_mean) {
      ForEachValidCell(raster(), [&](Cell cell) {
        const float steps = (*vegetation_duration_)[cell];
        if (steps > 0) vegetation_sum_[cell] /= steps;
        written[cell] = steps > 0 ? vegetation_sum_[cell] : raster().nodata();
      });
    }
    Write(fmt::format("_{:04}_vegper.{}", entry_->vegetation_period_year % 100,
                      SumExtension(code_.vegetation_as_mean)),
          written, date);
  }
  if (std::exchange(entry_->vegetation_period_starts, false)) {
    ForEachValidCell(raster(), [&](Cell cell) { vegetation_sum_[cell] = 0; });
  }
}

void GridOutput::WriteSum(const ModelDate& date) {
  if (code_.sum_as_mean) ForEachValidCell(raster(), [&](Cell cell) { sum_[cell] /= step_count_; });
  Write(SumSuffix(code_.sum, code_.sum_as_mean, date), sum_, date);
  // Sum and count are cleared together; a later mean would otherwise divide by steps of the period
  // before.
  ForEachValidCell(raster(), [&](Cell cell) { sum_[cell] = 0; });
  step_count_ = 0;
}

template <typename T>
void GridOutput::Write(std::string_view suffix, Matrix<T>& grid, const ModelDate& date) const {
  WriteGrid(fmt::format("{}{}", WithoutExtensions(entry_->file), suffix), grid, raster(),
            context_.weights, DateHourText(date));
}

}  // namespace zoravi
