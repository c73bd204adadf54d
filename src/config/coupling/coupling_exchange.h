#pragma once

#include <span>
#include <vector>

#include "config/coupling/coupling_settings.h"
#include "framework/output/zonal_statistic.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// The periods that end with a step.
struct PeriodEnds {
  bool day = false;
  bool month = false;
  bool year = false;
};

/// Moves grids and statistics between a run and an external model, through files. When to exchange,
/// and the waiting for and writing of semaphores, are up to the caller; a run has no such caller.
class CouplingExchange {
 public:
  /// Both must outlive the exchange.
  CouplingExchange(RunContext& run, const CouplingSettings& settings)
      : run_(run), settings_(settings) {}

  /// Finds what the settings name; the first thing to call. A statistic is the first of `channels`
  /// whose name, with "_" for its blanks, contains the statistic's.
  void BindCouplingNames(std::span<const StatisticChannel* const> channels);

  /// Reads the external grids, and deletes their semaphore.
  void FetchExternalGrids(const ModelDate& date);
  /// Ends a step without an exchange.
  void AccumulateCouplingOutputs();
  /// Ends a step with an exchange.
  void WriteCouplingOutputs(const ModelDate& date, PeriodEnds ends);

 private:
  struct BoundGrid {
    const CouplingOutput* output;
    Grid* grid;
    Grid sum;  // empty unless the output accumulates
  };
  struct BoundStatistic {
    const CouplingOutput* output;
    const StatisticChannel* channel;
    std::vector<double> sums;  // by zone
  };

  /// Adds the step to the sums: at an exchange to all, else to those that take every step.
  void AddStep(bool exchange);
  void Fetch(const CouplingInput& input, Grid& grid) const;
  void Write(BoundGrid& bound, const ModelDate& date, PeriodEnds ends) const;
  void Write(BoundStatistic& bound) const;

  RunContext& run_;
  const CouplingSettings& settings_;
  std::vector<Grid*> read_grids_;  // in the order of the settings
  std::vector<BoundGrid> write_grids_;
  std::vector<BoundStatistic> statistics_;
  int step_count_ = 0;  // since the last exchange
};

}  // namespace zoravi
