/*
 * Tallies the valid cells of the zone grid by code, then turns the tallies into a list with shares
 * and a total area. Each code is checked before its cell is counted, and the shares wait until all
 * cells are in, since they need the total weight.
 */
#include "config/grids/zone_list.h"

#include <map>

#include "framework/base/error.h"
#include "framework/base/numbers.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

int CheckedZoneCode(const Raster& raster, Cell cell) {
  const float value = raster.zone_grid()[cell];
  const int code = TruncateToInt(value);
  if (code < 0 || code > kLargestZoneCode) {
    Fail(ExitCode::kBadZoneCode, "invalid zone code in {}!\n (codes has to be between 0 and {})!\n",
         raster.zone_file(), kLargestZoneCode);
  }
  // Throughout the model, what lies below the no-data value counts as missing.
  if (value < raster.nodata()) {
    Refuse(ExitCode::kBadZoneCode, PlaceOf(raster.zone_file(), cell), fmt::format("{}", value),
           fmt::format("a zone code above the no-data value {}", raster.nodata()));
  }
  return code;
}

}  // namespace

ZoneList BuildZoneList(const Raster& raster, const Grid* weights) {
  // The map is ordered, so the records come out by ascending code, whatever the order of the
  // cells.
  std::map<int, ZoneRecord> zones;
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    const int code = CheckedZoneCode(raster, cell);
    ZoneRecord& zone = zones[code];
    // Tested after the insertion, so exactly kMostZones zones still pass.
    if (zones.size() > kMostZones) {
      Fail(ExitCode::kTooManyZones, "too much zones in {}, (max. {})!\n", raster.zone_file(),
           kMostZones);
    }
    zone.code = code;
    zone.cell_count += 1;
    zone.weight += weights ? (*weights)[cell] : 1;
  });

  ZoneList list;
  float total_weight = 0;
  for (const auto& [code, zone] : zones) {
    list.records.push_back(zone);
    total_weight = static_cast<float>(total_weight + zone.weight);
  }
  if (total_weight == 0) {
    Fail(ExitCode::kNoValidCell, "all cells in the zone grid {} are NODATA!\n", raster.zone_file());
  }
  for (ZoneRecord& zone : list.records) zone.share = zone.weight / total_weight;
  const float cellsize = raster.measures().cellsize;
  // With 50 cells of weight 1 and a cell size of 100, this is 100 * (50 * 100) / 1e6 = 0.5.
  list.total_area = cellsize * (total_weight * cellsize) / 1e6;
  return list;
}

}  // namespace zoravi
