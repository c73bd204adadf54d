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
#include "config/run_sections.h"
#include "framework/base/log.h"

namespace zoravi {

Configuration::Configuration(RunContext& run, const std::string& control_path) : run_(run) {
  PrintBuildStamp(run.out, "defltuzr");

  // The sections and tables first, so that their faults show before any grid is read.
  run.control = CompileControlFile(control_path, run.out);
  ReadOutputAndMeteoSections(run);
  const std::vector<NamedGrid> named_grids = ReadGridNames(run);
  ReadModelTime(run);
  const bool corrects_radiation = ReadRadiationCorrectionFlag(run.control);

  ReadNamedGrids(run, named_grids);
  variable_grids_ = ReadVariableGrids(run, Calendar::OfYear(run.time.end.year));
  SetUpZones();
  CreateCoordinateGrids(run);
  max_elevation_ =
      GridMaximum(run.grids.RequireGrid(kElevationModel, kConfigurationName), run.raster);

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
  run_.zones.list = BuildZoneList(raster, run_.grids.FindGrid(kRelCellArea));
  CreateCellSizeGrids(run_);
  run_.zones.map =
      ZoneMap(raster, run_.zones.list, raster.zone_grid(), run_.grids.FindGrid(kRelCellArea));
}

void Configuration::WriteVariableGrids(const ModelDate& date) {
  for (GridOutput& output : variable_grids_) output.Record(date);
}

}  // namespace zoravi
