#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/output/grid_output.h"
#include "framework/output/output_settings.h"
#include "framework/output/zonal_statistic.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// The zonal statistic of a grid.
class GridStatistic {
 public:
  /// `grid` and `zones` must outlive the statistic.
  GridStatistic(const Grid& grid, const StatisticSettings& settings,
                const StatisticHeading& heading, const Zoning& zones, const RunContext& run);

  /// Takes a row that has its values for the step. Called for every row, from the parallel walk.
  void SumRow(int row) {
    if (sums_) sums_->SumRow(row, (*grid_)[row]);
  }
  /// The same, to be summed in a pair with another row.
  void SumRow(RowSumsInPairs& pairs) {
    if (sums_) pairs.Add(*sums_, (*grid_)[pairs.row()]);
  }
  /// Ends the step, after the walk.
  void Record(const ModelDate& date) {
    if (sums_) statistic_.CloseStep(date, sums_->Collect());
  }
  void FlushBuffer() { statistic_.FlushBuffer(); }

 private:
  const Grid* grid_;
  ZonalStatistic statistic_;
  std::optional<ZoneSums> sums_;  // only for an active statistic
};

/// What a result is called and how it starts.
struct ResultDescription {
  std::string name;  // in the table of named grids
  ResultSettings settings{};
  StatisticHeading heading{};
  Grid start{};                   // empty: 0 on every valid cell
  const Zoning* zones = nullptr;  // of the statistic; null: those of the zone grid
};

/// A computed grid, registered under its name, with the outputs of its write code and its zonal
/// statistic. In each step its owner sets the cells, sums each row and records the date.
class Result {
 public:
  Result(RunContext& run, std::string_view owner, ResultDescription description);

  float& operator[](Cell cell) { return (*grid_)[cell]; }
  float operator[](Cell cell) const { return (*grid_)[cell]; }
  float* operator[](int row) { return (*grid_)[row]; }
  Grid& grid() { return *grid_; }
  const Grid& grid() const { return *grid_; }

  /// Takes a row that has its values for the step, into the statistic and the sums of the write
  /// code. Called from the parallel walk; rows that are not taken, Record takes.
  void SumRow(int row) {
    statistic_.SumRow(row);
    TakeRow(row);
  }
  /// The same for the write code alone, for a row that the statistic does not count.
  void TakeRow(int row) { output_.TakeRow(row); }
  GridStatistic& statistic() { return statistic_; }
  /// See GridOutput.
  void KeepTakenRows() { output_.KeepTakenRows(); }
  /// Ends the step of the statistic and writes the grid files that are due.
  void Record(const ModelDate& date);
  void FlushBuffer() { statistic_.FlushBuffer(); }

 private:
  GridOutput output_;
  Grid* grid_;
  GridStatistic statistic_;
};

/// Takes a row of each result, as Result::SumRow does; the statistics two at a time.
void SumRowOfEach(int row, std::span<Result* const> results);

/// Results that are computed in one walk, in the order in which they are recorded and flushed.
class ResultList {
 public:
  /// The results must stay where they are.
  void Add(std::initializer_list<Result*> results);

  void SumRow(int row);
  void Record(const ModelDate& date);
  void FlushBuffers();

 private:
  std::vector<Result*> results_;
};

}  // namespace zoravi
