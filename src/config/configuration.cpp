/*
 * Prepares a run in stages that build on each other: the compiled control file, the sections and
 * tables, the grids, the zones, and last the land use, soils and regions. Most results go into the
 * shared run context, where later stages look them up, so the order of the calls matters. In the
 * time loop it only updates the land use and writes the variable grids.
 */
#include "config/configuration.h"

#include <fmt/ostream.h>

#include "config/control_file_compiler.h"
#include "config/grids/cell_geometry.h"
#include "config/grids/glaciers_and_lakes.h"
#include "config/grids/input_grids.h"
#include "config/grids/region_weights.h"
#include "config/grids/slope_aspect.h"
#include "config/grids/soil_parameter_grids.h"
#include "config/grids/zone_list.h"
#include "config/landuse/daily_albedo.h"
#include "config/run_sections.h"
#include "config/tables/irrigation_codes.h"
#include "config/tables/landuse_table.h"
#include "config/tables/multilayer_table.h"
#include "config/tables/soil_table.h"
#include "config/tables/table_codes.h"
#include "framework/base/log.h"

namespace zoravi {

Configuration::Configuration(RunContext& run, const std::string& control_path, ModelVariant variant)
    : run_(run) {
  PrintBuildStamp(run.out, "defltuzr");

  // The sections and tables first, so that their faults show before any grid is read.
  run.control = CompileControlFile(control_path, run.out);
  ReadOutputAndMeteoSections(run);
  const std::vector<NamedGrid> named_grids = ReadGridNames(run);
  // The time comes before the irrigation table and the variable grids, which both take its
  // calendar.
  ReadModelTime(run);
  tables_.multilayer = ReadMultilayerLanduseTable(run.control);
  tables_.landuse = ReadLanduseTable(run.control, run.out, variant);
  tables_.soil = ReadSoilTable(run.control, variant);
  irrigation_ = ReadIrrigationTable(run.control, variant, run.time.calendar, run.out);
  const bool corrects_radiation = ReadRadiationCorrectionFlag(run.control);

  ReadNamedGrids(run, named_grids);
  // Also fills the list of names that IsStored searches.
  variable_grids_ = ReadVariableGrids(run, run.time.calendar, &stored_variable_grids_);
  SetUpZones();
  CreateCoordinateGrids(run);
  max_elevation_ = GridMaximum(run.grids.RequireGrid(kElevationModel, kConfigurationName),
                               run.raster, kHighestGround);

  SetUpLanduseAndSoils(variant);
  if (corrects_radiation) CreateSlopeAspectGrids(run);
  CheckIceFirnCodes(run);
  ClearCellsWithoutLake(run);
  regions_ = SetUpRegressionRegions(run);
  coupling_ = ReadExternalCoupling(run.control);
}

/// The areas of the zones count only cell weights that the control file supplies; their statistics
/// also those that follow from supplied cell sizes.
void Configuration::SetUpZones() {
  const Raster& raster = run_.raster;
  fmt::print(run_.out, "ranking zones from {} for {}\n", raster.zone_file(), kConfigurationName);
  // Looked up before the cell size grids are created, because the second lookup below may find a
  // weight grid that was derived rather than supplied. Null when the control file gives none.
  run_.supplied_cell_weights = run_.grids.FindGrid(kRelCellArea);
  run_.zones.list = BuildZoneList(raster, run_.supplied_cell_weights);
  CreateCellSizeGrids(run_);
  run_.zones.map =
      ZoneMap(raster, run_.zones.list, raster.zone_grid(), run_.grids.FindGrid(kRelCellArea));
}

void Configuration::SetUpLanduseAndSoils(ModelVariant variant) {
  ReplaceLanduseCodes(run_, tables_);
  // The update works on these grids, so they must exist first.
  landuse_grids_.emplace(run_, tables_);
  landuse_update_.emplace(run_, *landuse_grids_);
  if (irrigation_.switch_value != 0) ReplaceIrrigationCodes(run_, irrigation_.Codes());
  ReplaceSoilCodes(run_, tables_.soil);
  if (variant == ModelVariant::kStandard) CreateSoilParameterGrids(run_, tables_.soil);
}

// Each call makes a new object that the caller owns. It needs the land-use grids, which the
// constructor has set up.
std::unique_ptr<LanduseAlbedo> Configuration::NewLanduseAlbedo() const {
  return std::make_unique<DailyLanduseAlbedo>(run_, *landuse_grids_);
}

void Configuration::UpdateLanduseAndWriteGrids(const ModelDate& date) {
  // The update hands over rows through the callback; Record follows once it has returned.
  landuse_update_->UpdateLanduseParameters(date, [this](int row) {
    for (GridOutput& output : variable_grids_) output.TakeRow(row);
  });
  for (GridOutput& output : variable_grids_) output.Record(date);
}

}  // namespace zoravi
