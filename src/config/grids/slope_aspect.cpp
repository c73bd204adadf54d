#include "config/grids/slope_aspect.h"

#include <array>
#include <cmath>
#include <ostream>

#include "config/grids/derived_grids.h"
#include "config/run_sections.h"
#include "framework/grid/memory_grid_table.h"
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

/// The values of a cell's neighbours that have one, clockwise from the north-east.
class Neighbours {
 public:
  void Add(float value) { found_[count_++] = value; }
  std::span<const float> values() const { return {found_.data(), count_}; }

 private:
  std::array<float, 8> found_;
  std::size_t count_ = 0;
};

Neighbours NeighboursOf(Cell cell, const Grid& grid, const Raster& raster) {
  constexpr Cell kClockwiseFromNorthEast[] = {{-1, 1}, {0, 1},  {1, 1},   {1, 0},
                                              {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
  Neighbours found;
  for (const Cell offset : kClockwiseFromNorthEast) {
    const Cell neighbour{cell.row + offset.row, cell.column + offset.column};
    if (raster.Contains(neighbour) && grid[neighbour] != raster.nodata()) {
      found.Add(grid[neighbour]);
    }
  }
  return found;
}

float PlainMean(std::span<const float> values) {
  float sum = 0;
  for (const float value : values) sum += value;
  return sum / static_cast<float>(values.size());
}

/// A measure of the terrain and how a cell that the differences cannot reach takes it from its
/// neighbours.
struct Measure {
  float (*of_gradient)(Gradient);
  float (*mean)(std::span<const float>);
};

void Derive(RunContext& run, MemoryGrid& entry, const Grid& elevation, Measure measure) {
  const Raster& raster = run.raster;
  Grid& grid = entry.data;
  ForEachRow(raster, [&](int row) {
    for (int column = 1; column <= raster.columns(); ++column) {
      const std::optional<Gradient> gradient = GradientAt({row, column}, elevation, raster);
      grid[row][column] = gradient ? measure.of_gradient(*gradient) : raster.nodata();
    }
  });
  // In reading order: a filled cell serves those after it. A cell that no neighbour can serve yet,
  // at the tip of a zone, waits for the next pass; a zone cell that none can ever serve lies flat,
  // since the radiation would otherwise take the no-data value for an angle.
  bool filled = true;
  while (filled) {
    filled = false;
    ForEachCellInOrder(raster, [&](Cell cell) {
      if (grid[cell] != raster.nodata() || !HasHeight(elevation[cell], raster)) return;
      const Neighbours neighbours = NeighboursOf(cell, grid, raster);
      if (neighbours.values().empty()) return;
      grid[cell] = measure.mean(neighbours.values());
      filled = true;
    });
  }
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    if (grid[cell] == raster.nodata() && HasHeight(elevation[cell], raster)) {
      grid[cell] = measure.of_gradient({});
    }
  });
  WriteDerivedGrid(run, entry);
}

}  // namespace

float MeanAspect(std::span<const float> aspects) {
  double east = 0;
  double north = 0;
  for (const float aspect : aspects) {
    east += std::sin(aspect / kDegreesPerRadian);
    north += std::cos(aspect / kDegreesPerRadian);
  }
  // Directions that cancel, such as east and west, have no mean; their plain one is kept.
  if (std::hypot(east, north) < 1e-6) return PlainMean(aspects);
  const double angle = std::atan2(east, north) * kDegreesPerRadian;
  const auto aspect = static_cast<float>(angle < 0 ? angle + 360 : angle);
  return aspect < 360 ? aspect : 0;
}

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
  if (aspect != nullptr) Derive(run, *aspect, elevation.data, {SlopeAspect, MeanAspect});
  if (angle != nullptr) Derive(run, *angle, elevation.data, {SlopeAngle, PlainMean});
}

}  // namespace zoravi
