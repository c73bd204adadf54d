#pragma once

#include <algorithm>
#include <cmath>

#include "modules/snow/seasonal_factor.h"
#include "modules/snow/snow_pack.h"

// Melt on glaciers and the way of its water through them. Ice and firn never run out.

namespace zoravi {

/// Numbered as in the control file.
enum class GlacierMethod {
  kTemperatureIndex = 1,
  kRadiationIndex = 2,  // after Hock 1999
};

/// A value for each of the three surfaces of a glacier.
template <typename T>
struct BySurface {
  T ice;
  T firn;
  T snow;
};

struct GlacierMeltParameters {
  GlacierMethod method;
  BySurface<float> degree_day_factor;  // DDF: mm per K and day, of the temperature index
  // Of the radiation index.
  float melt_factor;              // MF: mm per K and day
  SeasonalFactor ice_radiation;   // Aice: mm per K for each Wh/m²
  SeasonalFactor snow_radiation;  // Asnow: the same for snow and firn
};

/// How a surface melts in a step. Both methods take this form; each keeps its own order of
/// operations, so that the melt is rounded as the method states it.
struct MeltIndex {
  float daily;  // mm per K and day: DDF, or MF of the radiation index
  float steps_per_day;
  float radiation = 0;        // mm per K for each Wh/m², of the radiation index
  bool by_radiation = false;  // whether this is the radiation index

  /// mm per step, at `warmth` K above the temperature of melting.
  float Melt(float warmth, float global_radiation) const {
    const float melt = by_radiation
                           ? (daily / steps_per_day + radiation * global_radiation) * warmth
                           : warmth * daily / steps_per_day;
    return std::max(0.F, melt);
  }
};

inline BySurface<MeltIndex> GlacierMeltIndices(const GlacierMeltParameters& melt,
                                               const ModelDate& date, float steps_per_day) {
  if (melt.method == GlacierMethod::kTemperatureIndex) {
    return {.ice = {melt.degree_day_factor.ice, steps_per_day},
            .firn = {melt.degree_day_factor.firn, steps_per_day},
            .snow = {melt.degree_day_factor.snow, steps_per_day}};
  }
  const MeltIndex snow{melt.melt_factor, steps_per_day, melt.snow_radiation.At(date), true};
  return {.ice = {melt.melt_factor, steps_per_day, melt.ice_radiation.At(date), true},
          .firn = snow,
          .snow = snow};
}

/// What leaves a glacier cell, in mm per step.
struct GlacierOutflow {
  SnowOutflow snow{};  // water from above the ice
  float firn = 0;      // melted firn, and all water from above it
  float ice = 0;       // melted ice
};

/// Melts the snow of a glacier cell, or else the firn or ice below. Cold snow keeps all its water;
/// a bare surface keeps none.
inline GlacierOutflow MeltGlacier(const SnowPackParameters& snow, const BySurface<MeltIndex>& index,
                                  bool is_firn, float temperature, float global_radiation,
                                  SnowPack& pack) {
  const float warmth = temperature - snow.melt_temperature;
  SnowOutflow drained;
  float glacier_melt = 0;
  if (pack.solid <= 0) {
    drained.total = pack.liquid;
    pack.liquid = 0;
    if (warmth > 0)
      glacier_melt = (is_firn ? index.firn : index.ice).Melt(warmth, global_radiation);
  } else if (warmth > 0) {
    drained = MeltAndDrain(snow, index.snow.Melt(warmth, global_radiation), pack);
  }
  if (is_firn) return {.firn = glacier_melt + drained.total};
  return {.snow = drained, .ice = glacier_melt};
}

/// A single linear storage, given by its outflow.
class LinearStorage {
 public:
  /// `recession` is in steps; with 0 the inflow passes at once.
  LinearStorage(float recession, float outflow)
      : kept_(recession > 0 ? std::exp(-1.0 / recession) : 0), outflow_(outflow) {}

  /// Gives the outflow of a step, in the unit of its `inflow`.
  float Route(float inflow) {
    outflow_ = static_cast<float>(outflow_ * kept_ + (1 - kept_) * inflow);
    return outflow_;
  }

  float outflow() const { return outflow_; }
  /// Goes on from the outflow that an earlier run left.
  void set_outflow(float outflow) { outflow_ = outflow; }

 private:
  double kept_;
  float outflow_;
};

}  // namespace zoravi
