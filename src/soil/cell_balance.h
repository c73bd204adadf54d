#pragma once

#include <algorithm>

#include "framework/base/vector_math.h"
#include "soil/soil_parameters.h"

// The water balance of one cell in one step, after the saturation-deficit concept of Beven and
// Kirkby (1979), with an interflow store and capillary rise. All water is in mm, and all fluxes are
// per step. The saturated zone belongs to the subbasin: the cell starts each step with its share of
// the mean deficit, and what it takes or gives counts toward the next mean.

namespace zoravi {

/// What a cell is like.
struct SoilColumn {
  float root_capacity;       // nFK: the available soil moisture
  float root_depth;          // m, of the deepest land-use layer
  float drainable_porosity;  // share of the volume between field capacity and saturation
  float conductivity;        // saturated, in mm per step
  float deficit_offset;      // by how much its place makes it wetter than the mean of the subbasin
};

/// The water of a cell, with the usual symbols.
struct SoilStores {
  float root_filling;      // SB: share of the root capacity
  float old_root_filling;  // SBold: the same before the last evapotranspiration
  float deficit;           // SD: the water that would saturate the column
  float unsaturated;       // SUZ: on its way down to the saturated zone
  float interflow;         // SIF
  // The soil that roots have withdrawn from keeps the moisture that they left in it.
  float inactive_filling;   // SBia: share of the inactive capacity
  float inactive_capacity;  // nFKia
  float wetted_share;       // SSP: of the root zone, reached by capillary rise
};

/// A cell under a lake or a glacier is always full.
inline constexpr SoilStores kCoveredSoil{.root_filling = 1,
                                         .old_root_filling = 1,
                                         .deficit = 0,
                                         .unsaturated = 0,
                                         .interflow = 0,
                                         .inactive_filling = 1,
                                         .inactive_capacity = 1,
                                         .wetted_share = 1};

/// What lies on the ground.
struct GroundInput {
  float water;
  float infiltration_excess;  // not part of `water`
  float solid_snow;
};

struct SoilFluxes {
  float infiltration;   // the input water that enters the soil
  float direct_runoff;  // infiltration excess, runoff over snow and saturation excess
  float interflow;
  float recharge;  // from the unsaturated to the saturated zone
  float leakage;   // from the saturated zone to the store of the delayed baseflow
};

/// The water that the root zone lacks.
inline float RootZoneRoom(const SoilStores& soil, const SoilColumn& column) {
  return column.root_capacity * (1 - soil.root_filling);
}

/// The root zone draws on the interflow store, the more the fuller that is.
inline void Reinfiltrate(SoilStores& soil, const SoilColumn& column,
                         const SoilParameters& parameters) {
  const float room = RootZoneRoom(soil, column);
  const float within_reach = soil.interflow <= room ? soil.interflow
                             : soil.interflow > 0   ? room
                                                    : 0;
  const float drawn = parameters.interflow_capacity > 0.001F
                          ? within_reach * (soil.interflow / parameters.interflow_capacity) *
                                parameters.return_share
                          : 0;
  soil.interflow -= drawn;
  soil.root_filling += drawn / column.root_capacity;
}

/// The deficit below which the groundwater rises into the root zone.
inline float CapillaryReach(const SoilColumn& column, const SoilParameters& parameters) {
  return column.drainable_porosity * 1000 * column.root_depth * parameters.return_share;
}

/// At this deficit and below, the whole root zone is wetted.
inline constexpr float kSaturatedDeficit = 0.1F;

/// What has evaporated since the last step from a `share` of the root zone.
inline float EvaporatedFrom(float share, const SoilStores& soil, const SoilColumn& column) {
  return share * column.root_capacity * (soil.old_root_filling - soil.root_filling);
}

/// The rise that wets the share `wetted` of the root zone: the part that was wet before gets back
/// what has evaporated from it, and a part that is newly reached is filled up.
inline float CapillaryRise(float wetted, const SoilStores& soil, const SoilColumn& column) {
  const float before = soil.wetted_share;
  const float replaced = EvaporatedFrom(std::min(before, wetted), soil, column);
  if (before >= wetted) return replaced;
  return replaced + (wetted - before) * (RootZoneRoom(soil, column) - replaced) / (1 - before);
}

/// Groundwater within `reach` of the roots feeds them, and fills all the inactive soil below them.
inline void WetRootZone(SoilStores& soil, const SoilColumn& column, float reach) {
  const bool saturated = soil.deficit <= kSaturatedDeficit;
  const float wetted = saturated ? 1 : 1 - soil.deficit / reach;
  const float rise = saturated ? RootZoneRoom(soil, column) : CapillaryRise(wetted, soil, column);
  soil.wetted_share = wetted;
  soil.root_filling += rise / column.root_capacity;
  soil.deficit += rise;
  soil.deficit += (1 - soil.inactive_filling) * soil.inactive_capacity;
  soil.inactive_capacity = 0;
  soil.inactive_filling = 1;
}

/// Deeper groundwater fills only the inactive soil that it reaches. The wetted share is then below
/// 0, and tells how far under the roots that is.
inline void WetInactiveZone(SoilStores& soil, const SoilColumn& column, float reach) {
  soil.wetted_share = reach > 0 ? 1 - soil.deficit / reach : 1;
  if (soil.wetted_share > 1 - soil.inactive_capacity / column.root_capacity) {
    const float out_of_reach = -soil.wetted_share * column.root_capacity;
    soil.deficit += (1 - soil.inactive_filling) * (soil.inactive_capacity - out_of_reach);
    soil.inactive_capacity = out_of_reach;
  }
}

inline void RiseFromGroundwater(SoilStores& soil, const SoilColumn& column,
                                const SoilParameters& parameters) {
  const float reach = CapillaryReach(column, parameters);
  if (reach > soil.deficit) {
    WetRootZone(soil, column, reach);
  } else {
    WetInactiveZone(soil, column, reach);
  }
}

/// The water that runs off within a snow cover of more than 10 mm.
inline float RunoffOverSnow(const GroundInput& input, const SoilParameters& parameters) {
  return input.solid_snow > 10 && input.water > 0 ? input.water * parameters.snow_runoff_share : 0;
}

/// Water enters the root zone up to the bypass threshold; macropores take the rest further down.
inline void FillRootZone(SoilStores& soil, float water, const SoilColumn& column,
                         const SoilParameters& parameters) {
  const float held = std::min(water, parameters.bypass_threshold);
  soil.root_filling += held / column.root_capacity;
  soil.unsaturated += water - held;
}

/// An overfull root zone drains through the inactive soil, which is given up once it is full.
inline void DrainRootZone(SoilStores& soil, const SoilColumn& column) {
  if (soil.root_filling <= 1) return;
  const float overflow = (soil.root_filling - 1) * column.root_capacity;
  soil.root_filling = 1;
  if (soil.inactive_capacity < 1) {
    soil.unsaturated += overflow;
    return;
  }
  soil.inactive_filling += overflow / soil.inactive_capacity;
  if (soil.inactive_filling > 1) {
    soil.unsaturated += (soil.inactive_filling - 1) * soil.inactive_capacity;
    soil.inactive_filling = 1;
    soil.inactive_capacity = 0;
  }
}

/// The interflow store is the top of the column: it takes what the deficit below it has no room
/// for. Gives the saturation excess, for which it has no room itself.
inline float FillInterflowStore(SoilStores& soil, const SoilParameters& parameters) {
  const float capacity = parameters.interflow_capacity;
  const float room_below = soil.deficit - capacity;
  const float kept = soil.unsaturated > room_below ? std::max(room_below, 0.F) : soil.unsaturated;
  const float offered = soil.interflow + (soil.unsaturated - kept);
  soil.unsaturated = kept;
  soil.interflow = std::min(offered, capacity);
  return offered - soil.interflow;
}

/// The share of its saturated conductivity that the soil has at a deficit.
inline float RelativeConductivity(float deficit, const SoilParameters& parameters) {
  return static_cast<float>(Exp(-std::max(deficit, 0.F) / parameters.recession));
}

inline SoilFluxes BalanceCell(SoilStores& soil, const GroundInput& input, float mean_deficit,
                              const SoilColumn& column, const SoilParameters& parameters) {
  soil.deficit = mean_deficit - column.deficit_offset;
  Reinfiltrate(soil, column, parameters);
  RiseFromGroundwater(soil, column, parameters);

  const float over_snow = RunoffOverSnow(input, parameters);
  const float infiltration = input.water - over_snow;
  FillRootZone(soil, infiltration, column, parameters);
  DrainRootZone(soil, column);
  soil.old_root_filling = soil.root_filling;

  const float saturation_excess = FillInterflowStore(soil, parameters);
  const float interflow = soil.interflow * (1 - parameters.interflow_retention);
  soil.interflow -= interflow;

  const float openness = RelativeConductivity(soil.deficit, parameters);
  const float recharge =
      std::min(column.conductivity * parameters.conductivity_scale * openness, soil.unsaturated);
  soil.unsaturated -= recharge;

  return {.infiltration = infiltration,
          .direct_runoff = saturation_excess + over_snow + input.infiltration_excess,
          .interflow = interflow,
          .recharge = recharge,
          .leakage = parameters.leakage * openness};
}

}  // namespace zoravi
