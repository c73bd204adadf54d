#pragma once

#include "framework/process/sun.h"

namespace zoravi {

/// Degrees between the sun and the horizon: positive also when the sun is below it.
double SunElevation(const ModelDate& date, const Location& location, double hour);

}  // namespace zoravi
