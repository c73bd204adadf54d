/*
 * Gathers the grids and tables that the soil code shares and turns them into its units. The
 * constructor binds them from the run context, then the set-up methods rewrite the conductivity,
 * the ponding depths and, for one lake method, the elevation model in place, so a second call
 * would convert them twice. Questions about lakes, and so CheckOpenCells, need SetUpLakes first.
 * MapSoilTypes and RootDepths derive new values and leave the bound grids as they are.
 */
#include "soil/soil_inputs.h"

#include <algorithm>

#include "framework/grid/walk.h"

namespace zoravi {
namespace {

std::vector<const Grid*> FindRootDepths(RunContext& run, int layer_count, std::string_view module) {
  std::vector<const Grid*> grids;
  for (int layer = 1; layer <= layer_count; ++layer) {
    grids.push_back(&run.grids.RequireGrid(LayerGridName("root_depth", layer), module));
  }
  return grids;
}

// Positions count from 1, so a table of 12 entries takes 1 to 12; NaN fails the test as well.
bool IsPositionIn(const ParameterTable<SoilTableEntry>& table, float position) {
  return position >= 1 && position <= static_cast<float>(table.entries.size());
}

}  // namespace

// The members depend on the order of their declaration: `glacier` looks at `solid_snow`, and
// MapSoilTypes, called for the last one, reads `raster`, `soil_table` and `soil_types`.
SoilInputs::SoilInputs(RunContext& run, const ParameterTables& tables, std::string_view module)
    : raster(run.raster),
      soil_table(tables.soil),
      conductivity(run.grids.RequireEntry("hydraulic_conductivity", module)),
      topography(run.grids.RequireEntry("topographic_faktor", module)),
      root_filling(run.grids.RequireGrid("soil_storage", module)),
      root_capacity(run.grids.RequireEntry("available_soil_moisture", module)),
      root_depths(FindRootDepths(run, tables.LayerCount(), module)),
      soil_types(run.grids.RequireEntry("soil_types", module)),
      water(run.grids.RequireOneOf({"throughfall0", "snowcover_outflow", "precipitation"}, module)),
      solid_snow(run.grids.FindGrid("snowstorage_solid")),
      glacier(solid_snow != nullptr ? run.grids.FindGrid("ice_firn") : nullptr),
      drainable_porosity(MapSoilTypes(&SoilTableEntry::drainable_porosity)) {}

void SoilInputs::ConvertConductivity(float step_minutes) {
  ForEachRow(raster, [&](int row) {
    for (int column = raster.extent(row).first; column <= raster.extent(row).last; ++column) {
      float& value = conductivity.data[row][column];
      const bool given = raster.IsValid({row, column}) && value != raster.nodata();
      // 60 s per minute times 1000 mm per metre: 1e-5 m/s over a step of 60 minutes becomes 36 mm.
      value = given ? value * step_minutes * 60000 : raster.nodata();
    }
  });
}

void SoilInputs::SetUpLakes(RunContext& run, std::string_view module) {
  lakes = ReadSoilLakeSettings(run, module);
  if (lakes.switch_value == 0) return;
  Grid* elevation = lakes.method == LakeMethod::kLowerElevation
                        ? &run.grids.RequireGrid(kElevationModel, module)
                        : nullptr;
  ForEachValidCell(raster, [&](Cell cell) {
    float& depth = (*lakes.max_ponding)[cell];
    // A no-data depth must stay unscaled to be recognised later, and it lowers no elevation.
    if (depth == raster.nodata()) return;
    depth *= 1000;
    // The depth is in mm by now, the elevation in m: a lake of 2.5 m was scaled to 2500 and lowers
    // its cell by 2.5.
    if (elevation && IsLake(cell)) {
      (*elevation)[cell] = static_cast<float>((*elevation)[cell] - depth / 1000.0);
    }
  });
}

void SoilInputs::CheckOpenCells() const {
  ForEachValidCell(raster, [&](Cell cell) {
    if (IsCovered(cell)) return;
    const auto require = [&](bool holds, const MemoryGrid& grid, std::string_view expected) {
      if (holds) return;
      Refuse(ExitCode::kUnknownSoilCode, PlaceOf(grid.file, cell),
             fmt::format("{} {}", grid.name, grid.data[cell]), expected);
    };
    require(IsPositionIn(soil_table, soil_types.data[cell]), soil_types,
            "a type of the soil table");
    require(root_capacity.data[cell] > 0, root_capacity,
            "more than 0 mm outside glaciers and lakes");
    // A negative conductivity reverses the recharge, and the water still balances.
    require(conductivity.data[cell] != raster.nodata(), conductivity,
            "a conductivity outside glaciers and lakes");
  });
}

Grid SoilInputs::MapSoilTypes(float SoilTableEntry::*property) const {
  Grid values = raster.NewGrid();
  ForEachValidCell(raster, [&](Cell cell) {
    const float type = soil_types.data[cell];
    // A type outside the table is passed over here because glaciers and lakes may have one;
    // CheckOpenCells refuses it on the other cells.
    if (IsPositionIn(soil_table, type)) values[cell] = soil_table.AtPosition(type).*property;
  });
  return values;
}

// With a single layer the result points into the grid itself and `scratch` stays untouched. With
// more it points into `scratch`, so it holds until that is next written. Depths of 0.3, 0.8 and
// 0.5 m give 0.8. Only the columns of the row's extent are filled, and there must be at least one
// layer.
const float* SoilInputs::RootDepths(int row, std::vector<float>& scratch) const {
  const RowExtent extent = raster.extent(row);
  const float* deepest = (*root_depths.front())[row];
  for (std::size_t layer = 1; layer < root_depths.size(); ++layer) {
    // An absent layer has the no-data value, which is below every depth.
    const float* depths = (*root_depths[layer])[row];
    for (int column = extent.first; column <= extent.last; ++column) {
      scratch[column] = std::max(deepest[column], depths[column]);
    }
    // From here on the running maximum is read from and written to the same column of `scratch`,
    // which needs no second buffer.
    deepest = scratch.data();
  }
  return deepest;
}

}  // namespace zoravi
