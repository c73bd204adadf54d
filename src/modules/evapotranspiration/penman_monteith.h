#pragma once

#include <algorithm>
#include <cmath>

#include "framework/base/vector_math.h"

// The combination equation of Monteith (1965) for vegetation in layers, applied to the night part
// and the day part of a step in turn. Energies are in mm of evaporated water per part, resistances
// in s/m, pressures in hPa and temperatures in °C.

namespace zoravi {

inline constexpr double kZeroCelsius = 273.15;  // K

/// The night or the day of a step.
struct DayPart {
  bool is_day;
  double fraction;  // of the step
  double minutes;
};

inline double BarometricPressure(double elevation, double temperature) {
  return 1013 * Exp(-elevation / (29.33 * temperature + 7991));
}

/// Wh/m² that evaporate 1 mm.
inline double LatentHeat(double temperature) { return 694.67 - 0.6589 * temperature; }

/// Wh/m², after Brunt (1932). Clouds lower the loss to `overcast_share` of that under a clear sky.
inline double LongWaveLoss(double temperature, double vapor_pressure, double sunshine,
                           double overcast_share, const DayPart& part) {
  constexpr double kStefanBoltzmann = 5.67e-8;  // W/m²/K⁴
  const double kelvin = temperature + kZeroCelsius;
  return (0.48 - 0.065 * std::sqrt(vapor_pressure)) *
         (overcast_share + (1 - overcast_share) * sunshine) * (kelvin * kelvin * kelvin * kelvin) *
         (part.minutes / 60 * kStefanBoltzmann);
}

/// Wh/m². The day has all the `short_wave` radiation of the step, and a tenth of its balance warms
/// the ground.
inline double RadiationBalance(double short_wave, double long_wave_loss, const DayPart& part) {
  return part.is_day ? (short_wave - long_wave_loss) * 0.9 : -long_wave_loss;
}

/// The slope of the saturation vapour pressure curve over the psychrometric constant.
inline double SlopeRatio(double temperature, double pressure) {
  const double x = 1 / (temperature + 237.3);
  const double slope = 25029 * Exp(17.26 * temperature * x) * x * x;
  const double psychrometric_constant = 1.6158 * pressure / (2500.8 - 2.372 * temperature);
  return slope / psychrometric_constant;
}

/// The water (mm) that the air would take up through a resistance of 1 s/m.
inline double DryingPower(double temperature, double saturation_deficit, const DayPart& part) {
  return part.minutes * 60 * 0.216876 * std::max(saturation_deficit, 0.0) /
         (temperature + kZeroCelsius);
}

/// Above the top layer, after Thom and Oliver (1977), for a roughness length in m and a wind speed
/// in m/s. Tall vegetation is too rough for the logarithmic profile.
inline double AerodynamicResistance(double roughness_length, double wind_speed) {
  const double profile = Log(20 / std::max(roughness_length, 1e-30));
  const double in_calm = roughness_length > 2 ? 25 : 4.72 * profile * profile;
  return in_calm / (1 + 0.54 * std::max(wind_speed, 0.0));
}

/// The share of the energy that a layer takes from what reaches it (Beer's law).
inline double AbsorbedShare(double leaf_area_index, double cover, double extinction) {
  return cover * (1 - Exp(-extinction * leaf_area_index));
}

/// m/s: 1 over the aerodynamic resistance at a layer, which the leaves above it raise by
/// `lai_scale` (s/m per unit of leaf area index) on top of the resistance above the top layer.
inline double LayerConductance(double top_resistance, double lai_scale, double leaf_area_above) {
  return 1 / (top_resistance + lai_scale * leaf_area_above);
}

/// How the energy (mm) that reaches a layer divides.
struct LayerEnergy {
  float absorbed;
  float passed;  // to the layer below, or to the soil under the lowest
};

/// A layer on land passes on what it does not absorb, but no loss; an absent one, or one on open
/// water, passes on all.
inline LayerEnergy SplitEnergy(double energy, double absorbed_share, bool is_land) {
  const auto absorbed = static_cast<float>(energy * absorbed_share);
  const auto left = static_cast<float>(energy - absorbed);
  return {.absorbed = absorbed, .passed = is_land ? std::max(left, 0.F) : left};
}

/// The resistance of the leaves of a layer, from that of a dense canopy by day. At night the
/// stomata are closed. A surface without resistance, such as water, has none at any time.
inline double CanopyResistance(double dense_canopy, double leaf_area_index, double cover,
                               const DayPart& part) {
  constexpr double kLogOfDayFactor = -0.5108256237659907;  // ln 0.6
  const double leaf_area = leaf_area_index * cover;
  const double with_leaves = part.is_day ? dense_canopy / (1 - Exp(kLogOfDayFactor * leaf_area))
                                         : 1 / (0.0004 * leaf_area);
  const double resistance = std::min(leaf_area_index, cover) > 0 ? with_leaves : 2500;
  return dense_canopy > 0 ? resistance : 0;
}

/// The air at a layer.
struct LayerAir {
  double slope_ratio;
  double drying_power;
  double conductance;  // m/s: 1 over the aerodynamic resistance
};

/// The evaporation (mm) from a surface that has `energy` to spend.
inline float PenmanMonteith(const LayerAir& air, double energy, double surface_resistance) {
  return static_cast<float>((air.slope_ratio * energy + air.drying_power * air.conductance) /
                            (air.slope_ratio + 1 + surface_resistance * air.conductance));
}

}  // namespace zoravi
