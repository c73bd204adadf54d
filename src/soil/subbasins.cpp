/*
 * Turns the zone grid of the soil model into a list of subbasins with their areas and a map of
 * their cells. ListCodes must come first, since MeasureAreas looks each cell up in its list, and
 * the map is made from the finished list. The place of a code in that ascending list is the
 * subbasin's index.
 */
#include "soil/subbasins.h"

#include <fmt/ostream.h>

#include <cmath>
#include <set>

#include "framework/base/log.h"
#include "framework/base/numbers.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr int kMostSubbasins = 8000;

ZoneList ListCodes(const RunContext& run, const MemoryGrid& grid, std::string_view module) {
  const auto fail = [&](ExitCode code, const std::string& message) {
    FailWithLogEntry(code, message, fmt::format("{}: {}: {}", run.control.path(), module, message));
  };
  // The set drops repeats and sorts, so cells with 9, 4 and 9 give the list 4, 9 wherever they
  // lie.
  std::set<int> codes;
  ForEachValidCellInOrder(run.raster, [&](Cell cell) {
    if (grid.data[cell] == run.raster.nodata()) return;
    // Rounds to the nearest whole number, so 3.6 is listed as 4 here; RequireWholeCodes is what
    // turns such a cell away.
    const int code = TruncateToInt(std::floor(grid.data[cell] + 0.5));
    if (code < 0 || code > kLargestZoneCode) {
      fail(ExitCode::kBadZoneCode,
           fmt::format("Falscher Zonenwert in {}!\n Zonen muessen zwischen 0 und {} liegen!\n",
                       grid.file, kLargestZoneCode));
    }
    codes.insert(code);
    if (codes.size() > kMostZones) {
      fail(ExitCode::kTooManyZones,
           fmt::format("Zu viele Zonen in {}, es duerfen maximal {} sein!\n", grid.file,
                       kMostZones));
    }
  });
  ZoneList list;
  for (const int code : codes) list.records.push_back({.code = code});
  return list;
}

void RequireWholeCodes(const Raster& raster, const MemoryGrid& grid) {
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    const float value = grid.data[cell];
    if (value > raster.nodata() && value == std::floor(value)) return;
    Refuse(ExitCode::kBadZoneCode, PlaceOf(grid.file, cell), fmt::format("{}", value),
           "a whole-number subbasin code on every cell of the zone grid");
  });
}

/// Fills in the areas, and gives the weight of all subbasins.
double MeasureAreas(ZoneList& list, const Raster& raster, const Grid& codes, const Grid* weights) {
  // The walk takes in cells that are not valid too, which is how a cell outside the zone grid can
  // add to an area. A cell counts 1 where it has no weight: weights of 0.5 and nodata give 1.5.
  double total = 0;
  ForEachCellInOrder(raster, [&](Cell cell) {
    if (codes[cell] == raster.nodata()) return;
    const std::optional<int> index = list.IndexOf(TruncateToInt(codes[cell]));
    if (!index) return;
    const double weight = weights && (*weights)[cell] > raster.nodata() ? (*weights)[cell] : 1;
    list.records[*index].cell_count += 1;
    list.records[*index].weight += weight;
    total += weight;
  });
  for (ZoneRecord& subbasin : list.records) subbasin.share = subbasin.weight / total;
  const double cellsize = raster.measures().cellsize;
  // In millions of square length units: a total of 400 at a cellsize of 100 gives 4.
  list.total_area = cellsize * (total * cellsize) / 1e6;
  return total;
}

}  // namespace

Zoning BuildSubbasins(RunContext& run, std::string_view module) {
  const MemoryGrid& grid = run.grids.RequireEntry("zonegrid_soilmodel", module);
  const Grid* weights = run.grids.FindGrid(kRelCellArea);
  fmt::print(run.out, "Reihenfolge der Zonen aus {} fuer {} wird ermittelt\n", grid.file, module);

  ZoneList list = ListCodes(run, grid, module);
  // Skipped for an empty list, so that a grid of nothing but nodata gets the message below and not
  // one about its first cell.
  if (list.size() > 0) RequireWholeCodes(run.raster, grid);
  if (MeasureAreas(list, run.raster, grid.data, weights) == 0) {
    Fail(ExitCode::kNoValidCell, "Alle Zellen im Zonengrid {} sind NODATA!\n", grid.file);
  }
  if (list.size() > kMostSubbasins) {
    Fail(ExitCode::kTooManyZones, "Zu viele Teilgebiete ({}) im Zonengrid im {} (max. {}). Ende!\n",
         list.size(), module, kMostSubbasins);
  }
  // Built before the return, which moves the records out of `list`.
  ZoneMap map(run.raster, list, grid.data, weights);
  return {std::move(list), std::move(map)};
}

}  // namespace zoravi
