#pragma once

#include "soil/soil_grids.h"
#include "soil/subbasin_balance.h"

// Capillary rise cannot be computed from a wetted share that is no number.

namespace zoravi {

/// Thrown out of the parallel walk, so that only one cell is reported.
struct CapillaryFault {
  Cell cell;
  float new_wetted_share;
  SoilStores soil;
  SoilColumn column;
};

/// Throws a CapillaryFault for the first cell of `span` whose balance would need such a share.
void CheckWettedShares(int row, RowExtent span, const SoilRow& soil, const SoilSubbasin& subbasin);

/// Ends the run with the numbers of the cell, in the message and in the log.
[[noreturn]] void FailOnCapillaryFault(const CapillaryFault& fault);

}  // namespace zoravi
