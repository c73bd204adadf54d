#pragma once

#include <string_view>
#include <vector>

#include "config/lake_settings.h"
#include "config/tables/parameter_tables.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// The grids of other objects that the soil model and the infiltration work on.
struct SoilInputs {
  SoilInputs(RunContext& run, const ParameterTables& tables, std::string_view module);

  /// From m/s to mm per step, in place.
  void ConvertConductivity(float step_minutes);
  /// Reads the lake settings, turns the maximum ponding storage into mm and, if they ask for it,
  /// lowers the elevation model from the surface of the lakes to their beds.
  void SetUpLakes(RunContext& run, std::string_view module);
  /// Refuses a cell that is neither glacier nor lake and lacks a soil that can hold water.
  void CheckOpenCells() const;

  bool IsGlacier(Cell cell) const { return glacier && (*glacier)[cell] != raster.nodata(); }
  bool IsLake(Cell cell) const { return lakes.codes && (*lakes.codes)[cell] > 0; }
  bool IsCovered(Cell cell) const { return IsGlacier(cell) || IsLake(cell); }

  /// A property of the soil type of each cell; 0 where there is none.
  Grid MapSoilTypes(float SoilTableEntry::*property) const;
  /// The depths (m) of the deepest roots in a row, by column. They may be put into `scratch`, which
  /// must be as long as a row of a grid.
  const float* RootDepths(int row, std::vector<float>& scratch) const;

  const Raster& raster;
  const ParameterTable<SoilTableEntry>& soil_table;

  MemoryGrid& conductivity;  // saturated; m/s, after set-up mm per step
  MemoryGrid& topography;    // the index ln(a / tan b); after set-up the deficit offset in mm
  Grid& root_filling;
  const MemoryGrid& root_capacity;       // mm
  std::vector<const Grid*> root_depths;  // m, by land-use layer
  const MemoryGrid& soil_types;
  Grid& water;             // mm per step; what runs off at the surface is taken out of it
  const Grid* solid_snow;  // mm; null without the snow model
  // Null without glaciers, and without the snow model: only the snow model gives a glacier's water
  // on, so without it the cells under ice are soil like any other.
  const Grid* glacier;
  LakeSettings lakes;
  Grid drainable_porosity;
};

}  // namespace zoravi
