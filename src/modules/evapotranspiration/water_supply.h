#pragma once

#include <algorithm>

// How snow, lakes and the soil meet a demand for evaporation. Amounts are in mm per step; a
// negative demand is dew.

namespace zoravi {

/// Snow and open water evaporate freely: gives what `storage` (mm) has for `demand`, and lowers
/// both by it.
inline float EvaporateFreely(float& demand, float& storage) {
  const float evaporation = std::min(demand, storage);
  demand -= evaporation;
  storage -= evaporation;
  return evaporation;
}

/// Plants transpire less than they could once the root zone is less than 60 % full.
inline float StressedTranspiration(float demand, float relative_storage) {
  constexpr double kUnstressed = 0.6;
  return relative_storage < kUnstressed
             ? static_cast<float>(demand * relative_storage / kUnstressed)
             : demand;
}

/// Gives what a root zone that can hold `capacity` (mm) has for `demand`, and lowers its
/// `relative_storage` by that. One without capacity has nothing.
inline float DrawFromSoil(float demand, float capacity, float& relative_storage) {
  if (capacity <= 0) return 0;
  const float left = relative_storage - demand / capacity;
  const float drawn = left < 0 ? relative_storage * capacity : demand;
  relative_storage = std::max(left, 0.F);
  return drawn;
}

}  // namespace zoravi
