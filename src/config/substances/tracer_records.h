#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "config/substances/substance_configuration.h"
#include "framework/output/grid_output.h"
#include "framework/output/zonal_statistic.h"
#include "framework/process/run_context.h"

// What a module needs to carry substances. Substances count from 1 in the names of their grids.

namespace zoravi {

/// One substance in one module.
struct ModuleTracerRecord {
  ZonalStatistic statistic;  // of the concentration
  ZoneSums sums;             // for the statistic
  GridOutput storage;        // the concentration in the module's storage
  MemoryGrid* flux;          // the concentration of the water that leaves it
};

struct TracerModule {
  std::string_view name;
  float step_minutes;
  const Zoning* zones;
  bool read_storage = false;  // start from the grids of an earlier run
};

/// The share of a radioactive substance that is left after a step.
double DecayFactor(double step_minutes, double half_life_days);

/// Creates the statistics and registers the grids of each substance, and sets the decay factor of
/// the radioactive ones for the module's step.
std::vector<ModuleTracerRecord> InitTracers(RunContext& run, const TracerModule& module,
                                            std::span<TracerInfo> substances);

/// Takes the grids out of the table, finishes the statistics and empties `records`.
void FreeTracerStatistics(RunContext& run, std::vector<ModuleTracerRecord>& records);

/// For each substance, its concentration in the water that reaches the snow: that of irrigation,
/// where there is any, or else that of the input.
std::vector<const Grid*> FindSnowInputConcentrations(RunContext& run, std::string_view module,
                                                     int substance_count);

}  // namespace zoravi
