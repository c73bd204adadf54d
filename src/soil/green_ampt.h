#pragma once

#include <algorithm>
#include <cmath>

#include "soil/cell_balance.h"

// Infiltration after Green and Ampt (1911), in the two phases of Peschke (1977): the soil takes all
// the water until its surface is saturated, and then only as much as the wetting front draws in.
// Water is in mm per step, and time in steps.

namespace zoravi {

/// The share of the soil volume that infiltrating water can fill.
inline float FillablePorosity(const SoilStores& soil, const SoilColumn& column) {
  const float drained =
      soil.deficit > 0 ? (1 - soil.unsaturated / soil.deficit) * column.drainable_porosity : 0;
  const float dried =
      column.root_depth > 0 ? RootZoneRoom(soil, column) * 0.001F / column.root_depth : 0;
  return drained + dried;
}

struct SurfaceSplit {
  float infiltration;
  float excess = 0;
  float at_capacity = 0;  // 1 when the surface is saturated at the end of the step
};

/// Divides `water` at the surface. `suction` (mm) is that of the wetting front, and macropores take
/// the share `macropores` of what the soil matrix turns away.
inline SurfaceSplit Infiltrate(float water, float conductivity, float suction, float porosity,
                               bool was_at_capacity, float macropores) {
  if (!(water > conductivity && conductivity > 0 && porosity > 0)) return {.infiltration = water};

  const float pull = suction * porosity;
  const float saturation_time = was_at_capacity ? 0 : pull / water / (water / conductivity - 1);
  if (!(saturation_time <= 1)) return {.infiltration = water};

  const float before = saturation_time * water;
  const float gravity = conductivity * (1 - saturation_time);
  const float capacity = gravity / 2 + std::sqrt(gravity * gravity / 4 +
                                                 gravity * (2 * pull + before) + before * before);
  const float into_matrix = std::min(water, capacity);
  const float refused = water - into_matrix;
  return {.infiltration = refused * macropores + into_matrix,
          .excess = refused * (1 - macropores),
          .at_capacity = 1};
}

}  // namespace zoravi
