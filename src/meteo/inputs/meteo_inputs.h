#pragma once

#include <optional>
#include <vector>

#include "framework/process/run_context.h"
#include "meteo/inputs/regression_file.h"
#include "meteo/inputs/station_file.h"
#include "meteo/interpolator_settings.h"

namespace zoravi {

/// The files of one variable, kept in step. The first one that is opened gives the date.
class MeteoInputs {
 public:
  /// Both must outlive the inputs.
  MeteoInputs(const RunContext& run, const InterpolatorSettings& settings)
      : run_(run), settings_(settings), date_(run.time.start) {}

  // Each leaves its files on the start date.
  void OpenStationFiles();
  void OpenRegressionFiles();
  void OpenGridList();

  const ModelDate& date() const { return date_; }
  /// Whether the data end with the current record.
  bool IsLastRecord() const;
  /// Moves every file on, unless the end of the run or of the data is reached.
  void ReadNextRecord();
  bool ended() const { return ended_; }

  std::vector<StationFile> station_files;
  std::vector<RegressionFile> regression_files;  // by region
  std::optional<RecordReader> grid_list;

 private:
  const RecordReader& Leading() const;
  void CheckStationDates() const;
  void CheckRegressionDate(const RecordReader& regression) const;

  const RunContext& run_;
  const InterpolatorSettings& settings_;
  ModelDate date_;
  bool ended_ = false;
};

}  // namespace zoravi
