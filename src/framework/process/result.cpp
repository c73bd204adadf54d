/*
 * Ties a computed grid to its table entry, its grid files and its zonal statistic. During a walk
 * the rows go into the sums; after it, Record closes the step for the statistic first and then for
 * the grid output.
 */
#include "framework/process/result.h"

#include <utility>

namespace zoravi {
namespace {

// Moves the start grid out of the description, so only its other fields may be used afterwards.
MemoryGrid& Register(RunContext& run, ResultDescription& description) {
  Grid start = description.start.empty() ? run.raster.NewGrid() : std::move(description.start);
  return run.grids.RegisterGrid(description.name, description.settings.grid.file, std::move(start));
}

}  // namespace

GridStatistic::GridStatistic(const Grid& grid, const StatisticSettings& settings,
                             const StatisticHeading& heading, const Zoning& zones,
                             const RunContext& run)
    : grid_(&grid), statistic_(settings, heading, zones.list, run.output_list, run.out) {
  if (statistic_.IsActive()) sums_.emplace(zones.map);
}

// The members build on each other in their declared order: output_ registers the grid, grid_
// points into that entry, and statistic_ reads through grid_.
Result::Result(RunContext& run, std::string_view owner, ResultDescription description)
    : output_(run.OutputContext(owner), Register(run, description),
              description.settings.grid.write_code),
      grid_(&output_.entry().data),
      statistic_(*grid_, description.settings.statistic, description.heading,
                 description.zones ? *description.zones : run.zones, run) {}

void SumRowOfEach(int row, std::span<Result* const> results) {
  RowSumsInPairs pairs(row);
  for (Result* result : results) result->statistic().SumRow(pairs);
  // With an odd number of active statistics one has no partner, so Finish must follow the last of
  // them.
  pairs.Finish();
  for (Result* result : results) result->TakeRow(row);
}

void Result::Record(const ModelDate& date) {
  statistic_.Record(date);
  output_.Record(date);
}

// Keeps pointers only and does not look for duplicates: a result added twice would close two steps
// per date.
void ResultList::Add(std::initializer_list<Result*> results) {
  results_.insert(results_.end(), results);
}

void ResultList::SumRow(int row) { SumRowOfEach(row, results_); }

void ResultList::Record(const ModelDate& date) {
  for (Result* result : results_) result->Record(date);
}

void ResultList::FlushBuffers() {
  for (Result* result : results_) result->FlushBuffer();
}

}  // namespace zoravi
