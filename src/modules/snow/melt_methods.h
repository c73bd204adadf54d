#pragma once

#include <array>
#include <cmath>

#include "modules/snow/seasonal_factor.h"

// The methods for the melt of snow outside glaciers. A new one needs only this file: a name in
// MeltMethod, a row in kMeltMethodTraits, its equation, and a case in PotentialMelt.

namespace zoravi {

/// Numbered as in the control file.
enum class MeltMethod {
  kTemperatureIndex = 1,
  kTemperatureWindIndex = 2,
  kCombinedSaturatedAir = 3,
  kCombinedMeasuredVapor = 4,
};

struct MeltMethodTraits {
  bool needs_wind = false;
  bool needs_vapor_pressure = false;
  bool refreezes = false;
};

/// In the order of MeltMethod.
inline constexpr auto kMeltMethodTraits = std::to_array<MeltMethodTraits>({
    {},
    {.needs_wind = true},
    {.needs_wind = true, .refreezes = true},
    {.needs_wind = true, .needs_vapor_pressure = true, .refreezes = true},
});

constexpr MeltMethodTraits TraitsOf(MeltMethod method) {
  return kMeltMethodTraits[static_cast<int>(method) - 1];
}

struct MeltParameters {
  MeltMethod method;
  float refreezing_share;          // CRFR: of the seasonal factor
  float degree_day_factor;         // C0: mm per K and day
  float calm_factor;               // C1: mm per K and day
  float wind_factor;               // C2: mm per K and day for each m/s
  SeasonalFactor seasonal_factor;  // RMFMIN and RMFMAX: mm per K and day
};

/// What is the same for all cells in a step.
struct MeltStep {
  float steps_per_day;
  float seasonal_factor;  // RMF: mm per K and day
};

/// An input that a method's traits do not ask for is 0.
struct MeltWeather {
  float temperature = 0;       // °C
  float precipitation = 0;     // mm per step
  float wind_speed = 0;        // m/s
  float vapor_pressure = 0;    // hPa
  float radiation_factor = 1;  // direct radiation on the cell over that on open, level ground
};

/// hPa, after Magnus and Tetens.
inline float SaturationVaporPressureOverIce(float temperature) {
  return static_cast<float>(6.1078 * std::exp(21.874 * temperature / (temperature + 265.5)));
}

/// The heat that the air gives to melting snow, in mm per K and day (after Braun 1985).
inline float HeatTransfer(const MeltParameters& melt, float wind_speed) {
  return melt.calm_factor + melt.wind_factor * wind_speed;
}

inline bool IsRainOnSnow(const MeltStep& step, float precipitation) {
  return precipitation > 2.4F / step.steps_per_day;
}

/// The energy balance of snow under an overcast sky, in mm per step (after Anderson 1973).
inline float RainOnSnowMelt(const MeltParameters& melt, const MeltStep& step,
                            const MeltWeather& weather, float vapor_pressure) {
  constexpr double kVaporPressureOfMeltingSnow = 6.11;  // hPa
  constexpr double kPsychrometricConstant = 0.662;      // hPa per K
  const float temperature = weather.temperature;
  const float transfer = HeatTransfer(melt, weather.wind_speed);

  const auto long_wave = static_cast<float>(1.2 * temperature / step.steps_per_day);
  const float sensible = temperature * transfer / step.steps_per_day;
  const auto latent = static_cast<float>(transfer * (vapor_pressure - kVaporPressureOfMeltingSnow) /
                                         (kPsychrometricConstant * step.steps_per_day));
  const auto rain_heat = static_cast<float>(0.0125 * weather.precipitation * temperature);
  return long_wave + sensible + latent + rain_heat;
}

/// The melt in dry weather, in mm per step. Half of it follows the direct radiation on the cell.
inline float RadiationMelt(const MeltStep& step, float radiation_factor, float warmth) {
  const float exposure = (radiation_factor + 1) * 0.5F;
  return warmth * exposure * step.seasonal_factor / step.steps_per_day;
}

/// What a whole step would melt of a deep snow cover, in mm; negative when dry air takes more heat
/// than the rain brings. `warmth` is the temperature above that of melting, in K.
inline float PotentialMelt(const MeltParameters& melt, const MeltStep& step,
                           const MeltWeather& weather, float warmth) {
  switch (melt.method) {
    case MeltMethod::kTemperatureIndex:
      return warmth * melt.degree_day_factor / step.steps_per_day;
    case MeltMethod::kTemperatureWindIndex:
      return HeatTransfer(melt, weather.wind_speed) * warmth / step.steps_per_day;
    case MeltMethod::kCombinedSaturatedAir:
      return IsRainOnSnow(step, weather.precipitation)
                 ? RainOnSnowMelt(melt, step, weather,
                                  SaturationVaporPressureOverIce(weather.temperature))
                 : RadiationMelt(step, weather.radiation_factor, warmth);
    case MeltMethod::kCombinedMeasuredVapor:
      return IsRainOnSnow(step, weather.precipitation)
                 ? RainOnSnowMelt(melt, step, weather, weather.vapor_pressure)
                 : RadiationMelt(step, weather.radiation_factor, warmth);
  }
  return 0;
}

/// What a whole step would freeze, in mm, at a `warmth` of 0 K or less.
inline float PotentialRefreezing(const MeltParameters& melt, const MeltStep& step, float warmth) {
  return std::abs(melt.refreezing_share * step.seasonal_factor * warmth / step.steps_per_day);
}

}  // namespace zoravi
