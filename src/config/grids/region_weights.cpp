/*
 * Blends regression regions across their borders: each valid cell gets a weight for its own region
 * and for up to two others within the transition distance. The codes are checked and counted
 * first, because the count decides how many grids are registered and the later casts rely on codes
 * in range. Each cell then searches a circle around itself, and the distances it finds become
 * weights that add up to 1. The filled grids are written, and the caller gets the list of region
 * centres.
 */
#include "config/grids/region_weights.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "config/grids/derived_grids.h"
#include "config/run_sections.h"
#include "framework/base/numbers.h"
#include "framework/base/paths.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr std::size_t kMostRegions = 30;

RegressionRegions BuildRegionList(const MemoryGrid& grid, const Raster& raster) {
  // Until the division below, the fields for the means hold sums. The map sorts by code, so the
  // centres come out in ascending order.
  std::map<int, RegionCentre> sums;
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    // A fraction is cut off, so 2.7 belongs to region 2.
    const int code = TruncateToInt(grid.data[cell]);
    if (code < 1 || code > kLargestZoneCode) {
      Fail(ExitCode::kBadZoneCode,
           "invalid region code in {}!\n (codes has to be between 1 and {})!\n", grid.file,
           kLargestZoneCode);
    }
    RegionCentre& sum = sums[code];
    // Tested after the insertion, so the 31st different code ends the run.
    if (sums.size() > kMostRegions) {
      Fail(ExitCode::kTooManyZones, "too much zones in {}, (max. {})!\n", grid.file, kMostRegions);
    }
    sum.mean_row += cell.row;
    sum.mean_column += cell.column;
    sum.cell_count += 1;
  });

  RegressionRegions regions;
  for (const auto& [code, sum] : sums) {
    // An entry exists only once a cell was added to it, so the count is at least 1.
    regions.centres.push_back(
        {code, sum.mean_row / sum.cell_count, sum.mean_column / sum.cell_count, sum.cell_count});
  }
  return regions;
}

/// Another region in reach of a cell. Distances are in cells.
struct Neighbour {
  int code;        // 0: none
  float distance;  // whole cells to `nearest`
  Cell nearest{};
};

struct Neighbourhood {
  // WeightsOf uses this only when a single other region is in reach.
  float to_border;  // whole cells to the first other region that the search met
  Neighbour second;
  Neighbour third;

  void Meet(const Neighbour& other);
};

// The first other region takes the second place and the next one the third. Within a place, an
// equally distant later cell replaces the earlier one. A further region replaces the farther of
// the two, but only if it is nearer: with places at 5 and 8 cells, one at 6 takes the third place.
// If both places are equally far, the second is the one to go.
void Neighbourhood::Meet(const Neighbour& other) {
  if (second.code == 0 || second.code == other.code) {
    second.code = other.code;
    if (to_border < other.distance) return;
    to_border = other.distance;
    second = other;
  } else if (third.code == 0 || third.code == other.code) {
    third.code = other.code;
    if (third.distance >= other.distance) third = other;
  } else {
    Neighbour& farther = third.distance > second.distance ? third : second;
    if (farther.distance > other.distance) farther = other;
  }
}

double Distance(Cell a, Cell b) {
  const double rows = a.row - b.row;
  const double columns = a.column - b.column;
  return std::sqrt(rows * rows + columns * columns);
}

/// Searches the circle of radius `reach` in reading order.
Neighbourhood Survey(Cell cell, double reach, const Grid& codes, const Raster& raster) {
  const auto limit = static_cast<float>(reach);
  Neighbourhood found{.to_border = limit, .second = {0, limit}, .third = {0, limit}};
  const int own = static_cast<int>(codes[cell]);
  const int last_row = std::min(raster.rows(), cell.row + TruncateToInt(reach));
  for (int row = std::max(1, cell.row - TruncateToInt(reach)); row <= last_row; ++row) {
    const double rows_away = cell.row - row;
    // Half the width of the circle in this row. A reach of 2.5 covers two columns to each side in
    // the cell's own row, and one column two rows away, as the root of 6.25 - 4 is 1.5. The row
    // limits keep the root's argument from going below 0.
    const int half_width = TruncateToInt(std::sqrt(reach * reach - rows_away * rows_away));
    const int last = std::min(raster.columns(), cell.column + half_width);
    for (int column = std::max(1, cell.column - half_width); column <= last; ++column) {
      const Cell other{row, column};
      if (!raster.IsValid(other) || static_cast<int>(codes[other]) == own) continue;
      found.Meet({static_cast<int>(codes[other]),
                  static_cast<float>(std::trunc(Distance(cell, other))), other});
    }
  }
  return found;
}

using Weights = std::array<float, 3>;  // of the own, the second and the third region

/// Inverse distances to three points that stand for the regions, less an offset that lets a weight
/// fade out at the end of the reach.
Weights ThreeRegionWeights(double to_second, double to_third, double reach) {
  // The nearer a border, the larger the distance assigned to the own region, which approaches
  // those of the others. A reach of 10 with neighbours at 2 and 6 cells gives the distances 8, 12
  // and 16, and the weights 0.55, 0.29 and 0.16.
  std::array<double, 3> distances = {reach - std::min(to_second, to_third), reach + to_second,
                                     reach + to_third};
  // At the very end of the reach the own distance is 0, which could not be inverted.
  for (double& distance : distances) distance = distance > 0 ? distance : 1;
  const double nearest = *std::min_element(distances.begin(), distances.end());
  // The cosine runs over a quarter turn, π/2 to eight digits.
  const double offset = (0.9 - 0.5 * std::cos(nearest / reach * 1.5707963)) / (2 * reach);
  const auto pull = [&](int region) { return std::max(0.0, 1 / distances[region] - offset); };

  const double sum = pull(0) + pull(1) + pull(2);
  const auto own = static_cast<float>(pull(0) / sum);
  auto second = static_cast<float>(pull(1) / sum);
  // Rounding to float could otherwise push the third weight below 0.
  if (own + second > 1) second = 1 - own;
  return {own, second, 1 - (own + second)};
}

Weights WeightsOf(Cell cell, const Neighbourhood& found, double reach) {
  // Also covers a reach of 0, by which the formula further down would divide.
  if (found.second.code == 0) return {1, 0, 0};
  if (found.third.code != 0) {
    return ThreeRegionWeights(Distance(cell, found.second.nearest),
                              Distance(cell, found.third.nearest), reach);
  }
  // Falls linearly from 1 at the end of the reach towards one half at the border: 3 cells away
  // with a reach of 10, the own region gets 0.65 and the other 0.35.
  const float own = std::clamp(static_cast<float>(found.to_border / (2 * reach) + 0.5), 0.5F, 1.F);
  return {own, 1 - own, 0};
}

/// The first weights, then the codes and the weights of each further region that a cell can blend.
std::vector<MemoryGrid*> AddWeightGrids(RunContext& run, const MemoryGrid& codes,
                                        std::size_t region_count) {
  run.grids.RequireFreeEntry(kNoFreeGridForConfiguration);
  const bool has_extension = WithoutLastExtension(codes.file) != codes.file;
  std::vector<MemoryGrid*> grids = {
      &AddDerivedGrid(run, "regression_weights1", codes, has_extension ? ".$w1" : ".$rw1")};
  // One region gives one grid, two give three, and three or more give five. Their order has to
  // match that of the values in CreateRegionWeightGrids.
  for (std::size_t rank = 2; rank <= std::min<std::size_t>(region_count, 3); ++rank) {
    grids.push_back(&AddDerivedGrid(run, fmt::format("regression_regions{}", rank), codes,
                                    fmt::format(".$r{}", rank)));
    grids.push_back(&AddDerivedGrid(run, fmt::format("regression_weights{}", rank), codes,
                                    fmt::format(".$w{}", rank)));
  }
  return grids;
}

void CreateRegionWeightGrids(RunContext& run, Grid& codes, double transition_distance,
                             const std::vector<MemoryGrid*>& grids) {
  const Raster& raster = run.raster;
  run.out << "generating region weight grids\n";
  // Keeps a row or column number plus the reach within the range of an int.
  constexpr double kBeyondAnyRaster = 1e9;  // cells
  const double distance = transition_distance > 0 ? transition_distance : 0.01;
  // From the units of the cell size to cells: 5000 m at 500 m is a reach of 10. A lone region has
  // nothing to blend with, and the reach of 0 limits its search to the cell itself.
  const double reach =
      grids.size() == 1 ? 0 : std::min(distance / raster.measures().cellsize, kBeyondAnyRaster);

  ForEachCellInOrder(raster, [&](Cell cell) {
    if (!raster.IsValid(cell)) codes[cell] = raster.nodata();
  });
  // Reads only the codes and writes only the cell's own weights, so no cell depends on the result
  // of another.
  ForEachValidCell(raster, [&](Cell cell) {
    const Neighbourhood found = Survey(cell, reach, codes, raster);
    const Weights weights = WeightsOf(cell, found, reach);
    const float values[] = {weights[0], static_cast<float>(found.second.code), weights[1],
                            static_cast<float>(found.third.code), weights[2]};
    // With fewer grids than values, the last values are dropped; they belong to regions that do
    // not exist.
    for (std::size_t index = 0; index < grids.size(); ++index) {
      grids[index]->data[cell] = values[index];
    }
  });
  run.out << std::string(raster.rows(), '.') << '\n';
}

}  // namespace

RegressionRegions SetUpRegressionRegions(RunContext& run) {
  MemoryGrid* const codes = run.grids.FindEntry("regression_regions");
  // Without a region grid the list is empty, and the section with the transition distance is not
  // asked for.
  if (codes == nullptr) return {};
  const double transition_distance =
      run.control.Section("region_transition_distance", kConfigurationName)
          .ReadDouble("transition distance (if using a region grid) ");

  fmt::print(run.out, "ranking regions from {} for {}\n", codes->file, kConfigurationName);
  RegressionRegions regions = BuildRegionList(*codes, run.raster);
  const std::vector<MemoryGrid*> grids = AddWeightGrids(run, *codes, regions.centres.size());
  CreateRegionWeightGrids(run, codes->data, transition_distance, grids);
  for (MemoryGrid* grid : grids) WriteDerivedGrid(run, *grid);
  return regions;
}

}  // namespace zoravi
