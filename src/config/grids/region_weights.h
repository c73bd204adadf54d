#pragma once

#include "config/regression_regions.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// Lists the regions of the grid "regression_regions", if there is one, and derives the grids with
/// which a cell near a border blends the regressions of up to three regions: "regression_weights1"
/// for its own, "regression_regions2" with "regression_weights2" for the second, and so for the
/// third.
RegressionRegions SetUpRegressionRegions(RunContext& run);

}  // namespace zoravi
