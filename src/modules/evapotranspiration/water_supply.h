#pragma once

#include <algorithm>

#include "framework/base/vector_math.h"

// How snow, lakes and the soil meet a demand for evaporation. Amounts are in mm per step; a
// negative demand is dew.

namespace zoravi {

/// Snow and open water evaporate freely: gives what `storage` (mm) has for `demand`, and lowers
/// both by it. Nothing happens unless it `applies`.
inline float EvaporateFreely(bool applies, float& demand, float& storage) {
  const float evaporation = ZeroUnless(applies, std::min(demand, storage));
  demand -= evaporation;
  storage -= evaporation;
  return evaporation;
}

/// Plants transpire less than they could once the root zone is less than 60 % full.
inline float StressedTranspiration(float demand, float relative_storage) {
  constexpr float kUnstressed = 0.6F;
  return relative_storage < kUnstressed ? demand * relative_storage / kUnstressed : demand;
}

/// Gives what a root zone that can hold `capacity` (mm) has for `demand`, and lowers its
/// `relative_storage` by that. Nothing happens unless it `applies` and there is a capacity.
inline float DrawFromSoil(bool applies, float demand, float capacity, float& relative_storage) {
  const bool gives = applies & (capacity > 0);
  const float left = relative_storage - demand / capacity;
  const float drawn = left < 0 ? relative_storage * capacity : demand;
  relative_storage = gives ? std::max(left, 0.F) : relative_storage;
  return ZeroUnless(gives, drawn);
}

}  // namespace zoravi
