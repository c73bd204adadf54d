#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/coupling/coupling_settings.h"
#include "config/irrigation/irrigation_table.h"
#include "config/landuse/landuse_albedo.h"
#include "config/landuse/landuse_update.h"
#include "config/regression_regions.h"
#include "config/tables/parameter_tables.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// Sets a run up from its control file: fills the context with all that the other objects share,
/// and owns the parameter tables. In the time loop it updates the land use and writes the variable
/// grids.
class Configuration {
 public:
  Configuration(RunContext& run, const std::string& control_path,
                ModelVariant variant = ModelVariant::kStandard);
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  const ParameterTables& tables() const { return tables_; }
  const IrrigationTable& irrigation() const { return irrigation_; }
  const RegressionRegions& regions() const { return regions_; }
  const CouplingSettings& coupling() const { return coupling_; }
  /// Metres.
  float max_elevation() const { return max_elevation_; }

  /// For the snow model.
  std::unique_ptr<LanduseAlbedo> NewLanduseAlbedo() const;
  LanduseUpdate& landuse_update() { return *landuse_update_; }
  /// Whether a variable grid of this name was read from its file.
  bool IsStored(std::string_view name) const {
    return std::find(stored_variable_grids_.begin(), stored_variable_grids_.end(), name) !=
           stored_variable_grids_.end();
  }

  /// The end of a step: brings the land-use parameters up to date and writes the variable grids.
  void UpdateLanduseAndWriteGrids(const ModelDate& date);
  /// Called at the end of a good run.
  void WriteFinalState() const { landuse_grids_->WriteFinalStartTimes(); }

 private:
  void SetUpZones();
  void SetUpLanduseAndSoils(ModelVariant variant);

  RunContext& run_;
  ParameterTables tables_;
  IrrigationTable irrigation_;
  std::optional<LanduseGrids> landuse_grids_;
  std::optional<LanduseUpdate> landuse_update_;
  RegressionRegions regions_;
  CouplingSettings coupling_;
  float max_elevation_ = 0;
  std::vector<GridOutput> variable_grids_;
  std::vector<std::string> stored_variable_grids_;
};

}  // namespace zoravi
