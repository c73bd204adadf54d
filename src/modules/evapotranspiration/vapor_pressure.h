#pragma once

#include "framework/base/vector_math.h"

namespace zoravi {

/// hPa, at a temperature in °C: the Magnus formula with the constants of Tetens (1930).
inline float SaturationVaporPressureOverWater(float temperature) {
  return static_cast<float>(6.1078 * Exp(17.269 * temperature / (temperature + 237.3)));
}

}  // namespace zoravi
