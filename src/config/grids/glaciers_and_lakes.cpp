/*
 * Brings the optional glacier and lake grids into a form in which no-data means that a cell has
 * neither. Both functions change the grids in the run's table in place and do nothing to a run
 * that lacks them.
 */
#include "config/grids/glaciers_and_lakes.h"

#include <fmt/ostream.h>

#include "framework/grid/walk.h"

namespace zoravi {

void CheckIceFirnCodes(RunContext& run) {
  Grid* const found = run.grids.FindGrid("ice_firn");
  if (found == nullptr) {
    fmt::print(run.out, "ice-grid not found in memory (at position {})\n",
               run.grids.FirstFreeEntry());
    return;
  }
  Grid& glacier = *found;
  const Raster& raster = run.raster;
  const auto zone_code = [&](Cell cell) { return static_cast<int>(raster.zone_grid()[cell]); };

  // Zone codes index this directly, hence the extra element.
  std::vector<bool> is_glacier_zone(kLargestZoneCode + 1);
  // Needs a pass of its own, since a zone's first glacier cell may come after others of that zone.
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    if (glacier[cell] > 0) is_glacier_zone[zone_code(cell)] = true;
  });
  ForEachCellInOrder(raster, [&](Cell cell) {
    // Validity is tested first because the code of a cell outside the zones may be no index. In a
    // zone with the values 1, 0 and 2, the 0 ends the run.
    if (!raster.IsValid(cell) || !is_glacier_zone[zone_code(cell)]) {
      glacier[cell] = raster.nodata();
    } else if (glacier[cell] < 1 || glacier[cell] > 2) {
      Fail(ExitCode::kBadGlacierZone,
           "error in subbasin codes with respect to the codes in the ice_firn_grid:\n"
           "glaciers (which have the codes 1 for ice and 2 for firn) have to be defined \n"
           "as an own subbasin (each glacier may ba a single subbasin or several \n"
           "glaciers may form a subbasin, this is free). It is not allowed that a \n"
           "glacier-subbasin (defined within the zone-grid!) has codes in the \n"
           "ice_firn_grid which are different from 1 (for ice) or 2 (for firn).\n"
           "It is also not allowed, that ice or firn in the glacier grid are somewhere\n"
           "outside of a glacier-subbasin (e.g., the matching cells in the zone grid and\n"
           "in the ice_firn_grid have to coincide).\n");
    }
  });
}

void ClearCellsWithoutLake(RunContext& run) {
  Grid* const codes = run.grids.FindGrid("lake_codes");
  if (codes == nullptr) return;
  // Visits all cells, so codes above 0 outside the zones stay.
  ForEachCellInOrder(run.raster, [&](Cell cell) {
    if ((*codes)[cell] <= 0) (*codes)[cell] = run.raster.nodata();
  });
}

}  // namespace zoravi
