#pragma once

#include "framework/process/run_context.h"

namespace zoravi {

/// Derives "slope_angle" and "slope_aspect" (degrees; the aspect clockwise from north) from the
/// elevation model by central differences, unless the control file supplies them.
void CreateSlopeAspectGrids(RunContext& run);

}  // namespace zoravi
