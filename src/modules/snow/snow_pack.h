#pragma once

#include <algorithm>

#include "framework/base/vector_math.h"

// The snow on a cell as a solid storage that holds some liquid water: what enters it, what leaves
// it, and how its surface ages.

namespace zoravi {

struct SnowPackParameters {
  float transition;           // transzone: K, half the width of the range with rain and snow
  float rain_temperature;     // T0R: °C at which half of the precipitation is snow
  float melt_temperature;     // T0: °C
  float water_holding_share;  // CWH: of the solid storage
  float old_snow_albedo;
  float fresh_snow_albedo;

  /// °C above which no snow falls.
  float SnowfallLimit() const { return rain_temperature + transition; }
};

struct SnowPack {
  float solid;   // mm
  float liquid;  // mm
};

struct Precipitation {
  float snow;  // mm per step
  float rain;  // mm per step
};

struct SnowOutflow {
  float total = 0;      // mm per step, rain on bare ground included
  float with_melt = 0;  // the same in a step in which snow melts, else 0
};

/// The share of the precipitation that falls as snow, linear across the transition.
inline float SnowShare(const SnowPackParameters& snow, float temperature) {
  if (temperature > snow.SnowfallLimit()) return 0;
  if (temperature <= snow.rain_temperature - snow.transition) return 1;
  return std::min((snow.SnowfallLimit() - temperature) / (2 * snow.transition), 1.F);
}

inline Precipitation SplitPrecipitation(const SnowPackParameters& snow, float temperature,
                                        float precipitation) {
  const float share = SnowShare(snow, temperature);
  return {.snow = share * precipitation, .rain = (1 - share) * precipitation};
}

/// Adds what falls in the part `step_share` of a step.
inline void Accumulate(Precipitation precipitation, float step_share, SnowPack& pack) {
  pack.solid += precipitation.snow * step_share;
  pack.liquid += precipitation.rain * step_share;
}

/// Freezes up to `potential` (mm) of the liquid water.
inline void Refreeze(float potential, SnowPack& pack) {
  const float frozen = std::min(potential, pack.liquid);
  pack.solid += frozen;
  pack.liquid -= frozen;
}

/// Melts up to `potential` (mm) of the snow. The water that the rest cannot hold flows out.
inline SnowOutflow MeltAndDrain(const SnowPackParameters& snow, float potential, SnowPack& pack) {
  const float melt = std::max(0.F, std::min(potential, pack.solid));
  pack.solid -= melt;
  const float water = pack.liquid + melt;
  pack.liquid = std::min(water, pack.solid * snow.water_holding_share);
  const float outflow = water - pack.liquid;
  return {.total = outflow, .with_melt = melt > 0 ? outflow : 0};
}

/// Whether `storage` (mm, solid and liquid) is enough to hide the ground.
inline bool IsSnowCover(float storage) { return storage > 5; }

/// Whether the `precipitation` (mm per step) gives a snow cover a fresh surface.
inline bool RenewsSurface(const SnowPackParameters& snow, float temperature, float precipitation) {
  return temperature <= snow.SnowfallLimit() && precipitation > 1;
}

/// The albedo of a snow cover decays with its `age` in days (after US Army Corps of Engineers
/// 1956).
inline float SnowAlbedo(const SnowPackParameters& snow, float temperature, float age) {
  const double decay = temperature > 0 ? -0.05 : -0.12;  // per day
  const double range = static_cast<double>(snow.fresh_snow_albedo) - snow.old_snow_albedo;
  return static_cast<float>(snow.old_snow_albedo + range * Exp(decay * age));
}

}  // namespace zoravi
