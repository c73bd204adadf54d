/*
 * Gives each valid cell a width, a height and a relative area that fit together, and sums the
 * sizes up to corner coordinates. Whatever the user supplied is checked and kept, and the missing
 * grids are computed cell by cell from it. The coordinates need the finished size grids in the
 * run's table, so the sizes have to be created first.
 */
#include "config/grids/cell_geometry.h"

#include <fmt/ostream.h>

#include <cmath>

#include "config/grids/derived_grids.h"
#include "config/run_sections.h"
#include "framework/base/numbers.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

/// One of the three grids that determine each other.
struct SizeGrid {
  MemoryGrid& entry;
  bool supplied;

  // Const covers only the reference and the flag, so a const CellSizes still lets its grids be
  // filled.
  float& operator[](Cell cell) const { return entry.data[cell]; }
};

struct CellSizes {
  SizeGrid x;
  SizeGrid y;
  // Ties the three together as x * y = area * mean_area: with a cell size of 100 m, a cell of 50 m
  // by 100 m has the area 0.5.
  SizeGrid area;    // relative to `mean_area`
  float mean_area;  // m², of a square of the raster's cell size
};

const MemoryGrid& ZoneEntry(RunContext& run) {
  return run.grids.RequireEntry(kZoneGrid, kConfigurationName);
}

SizeGrid FindOrAdd(RunContext& run, std::string_view name, std::string_view suffix) {
  if (MemoryGrid* entry = run.grids.FindEntry(name)) return {*entry, true};
  return {AddDerivedGrid(run, name, ZoneEntry(run), suffix), false};
}

void RefuseZero(const SizeGrid& size, char direction, Cell cell) {
  if (!size.supplied || size[cell] != 0) return;
  Fail(ExitCode::kBadCellSize,
       "cell size in {} direction is zero at row {}, column {},\nread from file {}\n", direction,
       cell.row, cell.column, size.entry.file);
}

void CheckSuppliedValues(const CellSizes& sizes, Cell cell) {
  RefuseZero(sizes.x, 'x', cell);
  // The height is a divisor only where the width has to be derived from it. Beside a supplied
  // width, a height of 0 just gives an area of 0.
  if (!sizes.x.supplied) RefuseZero(sizes.y, 'y', cell);
  // Grids of sizes and areas are written with statistics weighted by the area, which square their
  // weighted sum in a float: an area of 1e12 raster cells already overflows it.
  for (const SizeGrid& grid : {sizes.x, sizes.y, sizes.area}) {
    // Grids that were not supplied still hold 0 here and pass. The test is written for what is
    // accepted, so that NaN, which fails every comparison, is refused as well.
    if (grid[cell] >= 0 && grid[cell] <= kLargestInputValue) continue;
    Refuse(ExitCode::kBadCellSize, PlaceOf(grid.entry.file, cell), fmt::format("{:g}", grid[cell]),
           fmt::format("a {} from 0 to 1e10", grid.entry.name));
  }
}

void WarnIfInconsistent(const CellSizes& sizes, Cell cell, std::ostream& out) {
  const float area = sizes.x[cell] * sizes.y[cell] / sizes.mean_area;
  // Only a message: all three supplied values stay as they are.
  if (std::abs(sizes.area[cell] - area) <= 1e-5) return;
  fmt::print(out,
             "Cell size Y ({:g}, from {}) times\ncell size X ({:g}, from {}) \n"
             "divided by the mean cell area is {:g} and differs from \n"
             "the relative grid cell size {:g} (from {}) by more than 0.001%%\n",
             sizes.y[cell], sizes.y.entry.file, sizes.x[cell], sizes.x.entry.file, area,
             sizes.area[cell], sizes.area.entry.file);
}

void CompleteCell(const CellSizes& sizes, Cell cell, std::ostream& out) {
  const auto& [x, y, area, mean_area] = sizes;
  if (x.supplied && y.supplied) {
    if (area.supplied) return WarnIfInconsistent(sizes, cell, out);
    area[cell] = x[cell] * y[cell] / mean_area;
    return;
  }
  // Without a supplied area the cell keeps that of a raster square. For a cell size of 100 m and a
  // width of 50 m, the height becomes 10000 * 1 / 50 = 200 m.
  if (!area.supplied) area[cell] = 1;
  if (x.supplied) {
    y[cell] = mean_area * area[cell] / x[cell];
  } else if (y.supplied) {
    x[cell] = mean_area * area[cell] / y[cell];
  } else {
    // An area of 0.25 at a cell size of 100 m gives a square with sides of 50 m.
    x[cell] = y[cell] = std::sqrt(mean_area * area[cell]);
  }
}

}  // namespace

void CreateCellSizeGrids(RunContext& run) {
  run.grids.RequireFreeEntry(kNoFreeGridForConfiguration);
  const float cellsize = run.raster.measures().cellsize;
  const CellSizes sizes = {.x = FindOrAdd(run, "CellSizeX", ".$csx"),
                           .y = FindOrAdd(run, "CellSizeY", ".$csy"),
                           .area = FindOrAdd(run, kRelCellArea, ".$rca"),
                           .mean_area = cellsize * cellsize};

  run.out << "Checking cell sizes for variable Cells...\n";
  ForEachCellInOrder(run.raster, [&](Cell cell) {
    if (run.raster.IsValid(cell)) {
      // Has to come before the completion, which divides by the supplied sizes.
      CheckSuppliedValues(sizes, cell);
      CompleteCell(sizes, cell, run.out);
    } else {
      // This also overwrites supplied grids in memory; their files are not written below.
      sizes.x[cell] = sizes.y[cell] = sizes.area[cell] = run.raster.nodata();
    }
  });
  for (const SizeGrid& grid : {sizes.area, sizes.x, sizes.y}) {
    if (!grid.supplied) WriteDerivedGrid(run, grid.entry);
  }
}

void CreateCoordinateGrids(RunContext& run) {
  run.grids.RequireFreeEntry(kNoFreeGridForConfiguration);
  MemoryGrid& x = AddDerivedGrid(run, "CoordX", ZoneEntry(run), ".$cx");
  MemoryGrid& y = AddDerivedGrid(run, "CoordY", ZoneEntry(run), ".$cy");
  const Grid& widths = run.grids.RequireGrid("CellSizeX", kConfigurationName);
  const Grid& heights = run.grids.RequireGrid("CellSizeY", kConfigurationName);
  const GridMeasures& measures = run.raster.measures();

  // Columns count from 1, so element 0 is unused.
  std::vector<float> south_edges(measures.ncols + 1, measures.yll);  // by column
  // The last row is the southernmost, so the heights are added from the bottom up.
  for (int row = measures.nrows; row >= 1; --row) {
    float west_edge = measures.xll;
    for (int column = 1; column <= measures.ncols; ++column) {
      const Cell cell{row, column};
      const bool valid = run.raster.IsValid(cell);
      if (valid) {
        x.data[cell] = west_edge;
        y.data[cell] = south_edges[column];
      }
      // Cells outside the zones have no size of their own and count as raster squares. From xll =
      // 0 and a cell size of 100, the widths 100, 50 and 100 put the corners at 0, 100 and 150.
      west_edge += valid ? widths[cell] : measures.cellsize;
      south_edges[column] += valid ? heights[cell] : measures.cellsize;
    }
  }
  WriteDerivedGrid(run, x);
  WriteDerivedGrid(run, y);
}

}  // namespace zoravi
