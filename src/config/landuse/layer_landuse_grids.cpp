/*
 * Turns the one land-use grid into a grid for each layer, whose cells hold codes that serve the
 * processes as positions in the land-use table. Layer grids that the user supplies are refused
 * first; then the grid is either renamed or, with a multilayer table, split cell by cell.
 */
#include "config/landuse/layer_landuse_grids.h"

#include "config/grids/derived_grids.h"
#include "config/run_sections.h"
#include "framework/base/error.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr std::string_view kLanduse = "landuse";

/// The processes would take the unchecked codes of such a grid for positions in the table.
void RefuseSuppliedLayers(RunContext& run, int layer_count) {
  for (int layer = 1; layer <= layer_count; ++layer) {
    if (const MemoryGrid* supplied = run.grids.FindEntry(LayerGridName(kLanduse, layer))) {
      Refuse(ExitCode::kUnknownLanduseCode, run.control.path(),
             fmt::format("the grid {} under the name {}", supplied->file, supplied->name),
             "the land use under the name landuse, from which the layers are made");
    }
  }
}

}  // namespace

std::vector<const Grid*> CreateLayerLanduseGrids(RunContext& run, const ParameterTables& tables) {
  RefuseSuppliedLayers(run, tables.LayerCount());
  if (tables.multilayer.entries.empty()) {
    MemoryGrid* const landuse = run.grids.FindEntry(kLanduse);
    if (landuse == nullptr) return {};
    // No cell is copied: the returned pointer leads to the data of the renamed entry.
    landuse->name = LayerGridName(kLanduse, 1);
    return {&landuse->data};
  }

  const Grid& landuse = run.grids.RequireGrid(kLanduse, kConfigurationName);
  run.grids.RequireFreeEntry(kNoFreeGridForConfiguration);
  std::vector<const Grid*> layers;
  for (int layer = 1; layer <= tables.LayerCount(); ++layer) {
    const std::string name = LayerGridName(kLanduse, layer);
    Grid& grid = run.grids.RegisterGrid(name, name, run.raster.NewGrid()).data;
    ForEachValidCell(run.raster, [&](Cell cell) {
      // A cell of the source grid holds a position in the multilayer table. Layers count from 1
      // and codes from 0, so layer 2 takes landuse_codes[1].
      grid[cell] =
          static_cast<float>(tables.multilayer.AtPosition(landuse[cell]).landuse_codes[layer - 1]);
    });
    layers.push_back(&grid);
  }
  return layers;
}

}  // namespace zoravi
