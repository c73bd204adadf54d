#pragma once

#include <span>

#include "framework/process/run_context.h"

namespace zoravi {

/// The mean direction of `aspects` (degrees clockwise from north), taken as that of the sum of
/// their unit vectors, so that 350 and 10 degrees give north and not south.
float MeanAspect(std::span<const float> aspects);

/// Derives "slope_angle" and "slope_aspect" (degrees; the aspect clockwise from north) from the
/// elevation model by central differences, unless the control file supplies them.
void CreateSlopeAspectGrids(RunContext& run);

}  // namespace zoravi
