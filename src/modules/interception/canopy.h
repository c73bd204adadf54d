#pragma once

#include <algorithm>

// Interception as a bucket whose size follows the leaf area (after Rutter et al. 1971, without
// gradual drainage).

namespace zoravi {

struct CanopyFlux {
  float throughfall;  // mm per step
  float evaporation;  // mm per step
};

/// The water (mm) that a layer of vegetation holds. `own_depth` is the film (mm) on the leaves of
/// its land use, or negative when the `default_depth` applies.
inline float CanopyCapacity(float leaf_area_index, float own_depth, float default_depth) {
  return (own_depth >= 0 ? own_depth : default_depth) * leaf_area_index;
}

/// The covered share of `water` fills `storage` (mm) up to `capacity`, and the rest falls through.
/// Then the storage meets as much of the evaporation `demand` as it can.
inline CanopyFlux Intercept(float water, float cover, float capacity, float demand,
                            float& storage) {
  const float wetted = storage + cover * water;
  const float held = std::min(wetted, capacity);
  const float evaporation = std::min(demand, held);
  storage = held - evaporation;
  return {.throughfall = (1 - cover) * water + (wetted - held), .evaporation = evaporation};
}

}  // namespace zoravi
