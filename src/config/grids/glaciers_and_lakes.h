#pragma once

#include "framework/process/run_context.h"

// After these two, a cell lies on a glacier or in a lake exactly when that grid has a value there.

namespace zoravi {

/// Checks that a zone with any glacier in "ice_firn" is all ice (1) or firn (2), and sets the cells
/// of the other zones to no-data.
void CheckIceFirnCodes(RunContext& run);

/// Sets the values of "lake_codes" that are not above 0 to no-data.
void ClearCellsWithoutLake(RunContext& run);

}  // namespace zoravi
