#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/process/result.h"
#include "soil/soil_grids.h"
#include "soil/soil_settings.h"
#include "soil/subbasin_balance.h"

namespace zoravi {

/// The time series of the soil model, by subbasin.
class SoilStatistics {
 public:
  /// Creates the files. `subbasins` must outlive the statistics.
  SoilStatistics(const SoilSettings& settings, const Zoning& subbasins, const RunContext& run,
                 const std::string& module);

  /// Takes a row that has its stores for the step. Called from the parallel walk.
  void SumRow(RowSumsInPairs& pairs, const SoilInputs& inputs, const SoilGrids& grids);
  /// Ends the step. `runoff` includes that of the glacier subbasins.
  void Record(const ModelDate& date, std::span<const SoilSubbasin> subbasins,
              std::span<const float> runoff);
  void FlushBuffers();

 private:
  /// The series, in the order of their files.
  enum Series {
    kDirectRunoff,
    kSubsurfaceRunoff,
    kBaseflow,
    kDelayedBaseflow,
    kRunoff,
    kRootFilling,
    kUnsaturatedStore,
    kInterflowStore,
    kDeficit,
  };

  std::vector<ZonalStatistic> series_;
  ZoneSums root_filling_;
  ZoneSums unsaturated_store_;
  ZoneSums interflow_store_;
  std::vector<float> values_;  // scratch, by subbasin
};

}  // namespace zoravi
