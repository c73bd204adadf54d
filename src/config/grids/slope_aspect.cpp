#include "config/grids/slope_aspect.h"

#include <cmath>
#include <ostream>

#include "config/grids/derived_grids.h"
#include "config/grids/input_grids.h"
#include "config/run_sections.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr double kDegreesPerRadian = 57.29577951307855;

/// Metres of rise per metre.
struct Gradient {
  float east;
  float north;
};

float SlopeAngle(Gradient gradient) {
  const float rise = std::sqrt(gradient.east * gradient.east + gradient.north * gradient.north);
  return static_cast<float>(std::atan(rise) * kDegreesPerRadian);
}

/// The direction of the steepest descent; 0 on flat ground.
float SlopeAspect(Gradient gradient) {
  if (gradient.east == 0) return gradient.north > 0 ? 180 : 0;
  const double angle = std::atan(double{gradient.north} / gradient.east) * -kDegreesPerRadian;
  return static_cast<float>(angle + 180 + std::copysign(90.0, gradient.east));
}

/// Whether the elevation model has a height at a cell that slopes can be taken from.
bool HasHeight(float height, const Raster& raster) {
  return height != raster.nodata() && IsGroundHeight(height);
}

/// Nothing at the edge of the raster or of the elevation model.
std::optional<Gradient> GradientAt(Cell cell, const Grid& elevation, const Raster& raster) {
  const auto [row, column] = cell;
  if (row == 1 || row == raster.rows() || column == 1 || column == raster.columns()) {
    return std::nullopt;
  }
  const float north = elevation[row - 1][column];
  const float south = elevation[row + 1][column];
  const float west = elevation[row][column - 1];
  const float east = elevation[row][column + 1];
  for (const float height : {north, south, west, east}) {
    if (!HasHeight(height, raster)) return std::nullopt;
  }
  const float distance = 2 * raster.measures().cellsize;
  return Gradient{.east = (east - west) / distance, .north = (north - south) / distance};
}

void FillCellFromNeighbours(Cell cell, Grid& grid, const Raster& raster) {
  constexpr Cell kClockwiseFromNorthEast[] = {{-1, 1}, {0, 1},  {1, 1},   {1, 0},
                                              {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
  float sum = 0;
  float count = 0;
  for (const Cell offset : kClockwiseFromNorthEast) {
    const Cell neighbour{cell.row + offset.row, cell.column + offset.column};
    if (!raster.Contains(neighbour) || grid[neighbour] == raster.nodata()) continue;
    sum += grid[neighbour];
    count += 1;
  }
  if (count > 0) grid[cell] = sum / count;
}

void Derive(RunContext& run, MemoryGrid& entry, const Grid& elevation, float (*measure)(Gradient)) {
  const Raster& raster = run.raster;
  Grid& grid = entry.data;
  ForEachRow(raster, [&](int row) {
    for (int column = 1; column <= raster.columns(); ++column) {
      const std::optional<Gradient> gradient = GradientAt({row, column}, elevation, raster);
      grid[row][column] = gradient ? measure(*gradient) : raster.nodata();
    }
  });
  // In reading order: a filled cell serves those after it.
  ForEachCellInOrder(raster, [&](Cell cell) {
    if (grid[cell] == raster.nodata() && HasHeight(elevation[cell], raster)) {
      FillCellFromNeighbours(cell, grid, raster);
    }
  });
  WriteDerivedGrid(run, entry);
}

}  // namespace

void CreateSlopeAspectGrids(RunContext& run) {
  const MemoryGrid& elevation = run.grids.RequireEntry(kElevationModel, kConfigurationName);
  const auto add_if_absent = [&](std::string_view name, std::string_view suffix,
                                 std::string_view table_full) -> MemoryGrid* {
    if (run.grids.FindGrid(name) != nullptr) return nullptr;
    run.grids.RequireFreeEntry(table_full);
    return &AddDerivedGrid(run, name, elevation, suffix);
  };
  MemoryGrid* angle =
      add_if_absent("slope_angle", ".$sl", "no free grid found in memeory (at position 500)\n");
  MemoryGrid* aspect = add_if_absent(
      "slope_aspect", ".$ex", "Kein freies Grid mehr in <gridinfo> gefunden (an Position 500)\n");
  if (angle == nullptr && aspect == nullptr) return;

  run.out << "calculating the lokal topography (aspect, slope ...).. \n";
  if (aspect != nullptr) Derive(run, *aspect, elevation.data, SlopeAspect);
  if (angle != nullptr) Derive(run, *angle, elevation.data, SlopeAngle);
}

}  // namespace zoravi
