/*
 * Sets up a run context in memory from small tables of values, and converts between such tables
 * and grids. Grid rows and columns count from 1 but table indexes from 0, so both conversions
 * shift by one. The constructor's order matters: the zone grid shapes the raster, and the zone
 * list and map are built from that raster.
 */
#include "support/test_run.h"

#include "config/grids/zone_list.h"

namespace zoravi::test {

Grid ToGrid(const Rows& rows) {
  Grid grid(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
  for (int row = 1; row <= grid.rows(); ++row) {
    std::copy(rows[row - 1].begin(), rows[row - 1].end(), grid[row] + 1);
  }
  return grid;
}

Rows ToRows(const Grid& grid) {
  Rows rows;
  for (int row = 1; row <= grid.rows(); ++row) {
    rows.emplace_back(grid[row] + 1, grid[row] + 1 + grid.columns());
  }
  return rows;
}

TestRun::TestRun(const Rows& zones, const Rows& weights, float cell_size) {
  context.time = {.start = {2001, 1, 1, 24}, .end = {2001, 12, 31, 24}};
  context.location = {.latitude = 46.6F, .longitude = 8.4F, .meridian = 15};
  context.meteo_names = {"temperature"};

  const Grid& codes = AddGrid(kZoneGrid, zones);
  context.raster =
      Raster({codes.columns(), codes.rows(), 0, 0, cell_size, kNodata}, codes, "zones.asc");
  // `codes` is still used below, so registering this second grid must not move the first.
  const Grid* areas = weights.empty() ? nullptr : &AddGrid(kRelCellArea, weights);
  context.supplied_cell_weights = areas;
  context.zones.list = BuildZoneList(context.raster, areas);
  context.zones.map = ZoneMap(context.raster, context.zones.list, codes, areas);
}

Grid& TestRun::AddGrid(std::string_view name, float value) {
  // Takes its shape from the raster, which must be set by then.
  return context.grids.RegisterGrid(name, name, context.raster.NewGrid(value)).data;
}

Grid& TestRun::AddGrid(std::string_view name, const Rows& rows) {
  return context.grids.RegisterGrid(name, name, ToGrid(rows)).data;
}

void TestRun::SetControlFile(std::string text) {
  context.control = ControlFile("model.$$$", std::move(text));
}

}  // namespace zoravi::test
