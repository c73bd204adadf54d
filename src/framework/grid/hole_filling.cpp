/*
 * Replaces missing values in valid cells in three passes over the grid. The first unifies the
 * no-data value, which the later tests rely on; the second looks for a replacement for each hole
 * and sets it aside; the third writes them all. The log text is gathered on the way and handed
 * over once.
 */
#include "framework/grid/hole_filling.h"

#include <optional>
#include <utility>
#include <vector>

#include "framework/base/error.h"
#include "framework/base/log.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr int kLargestRadius = 10;  // cells

/// Searches growing triangles whose tip lies north of the hole. Stored results depend on the order.
std::optional<float> ValueNear(Cell hole, const Grid& grid, const Raster& raster) {
  for (int radius = 1; radius <= kLargestRadius; ++radius) {
    for (int reach = 0; reach <= 2 * radius; ++reach) {
      // Radius 1 covers one cell in the row to the north, three in the hole's own row and five in
      // the row to the south. The first value found wins.
      for (int column = hole.column - reach; column <= hole.column + reach; ++column) {
        const Cell cell{hole.row - radius + reach, column};
        // Contains comes first, as it guards the access to the grid.
        if (raster.Contains(cell) && grid[cell] != raster.nodata()) return grid[cell];
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void FillHoles(Grid& grid, float file_nodata, const Raster& raster, const std::string& path) {
  ForEachCellInOrder(raster, [&](Cell cell) {
    if (grid[cell] == file_nodata) grid[cell] = raster.nodata();
  });

  std::string log;
  std::vector<std::pair<Cell, float>> fillings;  // kept apart, so that no hole fills another
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    if (grid[cell] != raster.nodata()) return;
    const std::optional<float> value = ValueNear(cell, grid, raster);
    if (!value) {
      const std::string message =
          fmt::format("In {} is a too big hole at x/y = {}/{}\n!\n", path, cell.column, cell.row);
      // Logs the replacements found so far as well, although none has been written to the grid.
      AppendToLog(log + message);
      throw ModelError(ExitCode::kHoleTooBig, message);
    }
    log += fmt::format("y: {} x: {}  in {} {:f} replaced by {:f}!\n", cell.row, cell.column, path,
                       grid[cell], *value);
    fillings.emplace_back(cell, *value);
  });

  for (const auto& [cell, value] : fillings) grid[cell] = value;
  if (!fillings.empty()) {
    log += fmt::format("in {}: {} nodata values replaced!\n\n", path, fillings.size());
  }
  AppendToLog(log);
}

}  // namespace zoravi
