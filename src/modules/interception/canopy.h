#pragma once

#include <algorithm>

// Interception as a bucket whose size follows the leaf area (after Rutter et al. 1971, without
// gradual drainage).

namespace zoravi {

/// A layer of vegetation on a cell.
struct Canopy {
  float cover;  // share of the ground
  float leaf_area_index;
  float film_depth;  // mm that it holds for each unit of leaf area index
};

/// How a step ends for the water in a canopy.
struct CanopyWater {
  float throughfall = 0;  // mm per step
  float evaporation = 0;  // mm per step
  float storage = 0;      // mm
};

/// The covered share of `water` fills the `storage` up to the capacity of the leaves, and the rest
/// falls through. Then the storage meets as much of the evaporation `demand` as it can.
inline CanopyWater Intercept(const Canopy& canopy, float storage, float water, float demand) {
  const float capacity = canopy.film_depth * canopy.leaf_area_index;
  const float wetted = storage + canopy.cover * water;
  const float held = std::min(wetted, capacity);
  const float evaporation = std::min(demand, held);
  return {.throughfall = (1 - canopy.cover) * water + (wetted - held),
          .evaporation = evaporation,
          .storage = held - evaporation};
}

}  // namespace zoravi
