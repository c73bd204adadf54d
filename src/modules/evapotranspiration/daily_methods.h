#pragma once

#include <algorithm>
#include <cmath>

#include "framework/base/date.h"
#include "framework/base/numbers.h"
#include "modules/evapotranspiration/monthly_values.h"
#include "modules/evapotranspiration/vapor_pressure.h"

// Empirical formulas for the potential evapotranspiration of unlayered vegetation, in mm per day.
// Temperatures are in °C. A result may be negative.

namespace zoravi {

/// Hamon's coefficient of a day; each monthly value stands for the middle of its month.
inline double HamonCoefficient(const MonthlyValues& monthly, const ModelDate& date) {
  const bool second_half = date.day >= 16;
  const int next = second_half ? date.month + 1 : date.month;
  return Interpolate(1, monthly[next - 1], Calendar().DaysInMonth(date.month), monthly[next],
                     second_half ? date.day - 15 : date.day + 15);
}

/// Hamon (1961): the length of the day, in units of 12 hours, times the saturated vapour density.
inline float Hamon(float temperature, double coefficient, float day_fraction) {
  const auto product = static_cast<float>(0.1651 * coefficient * 2 * day_fraction * 216.7 *
                                          SaturationVaporPressureOverWater(temperature));
  return static_cast<float>(product / (temperature + 273.3));
}

/// Wendling (1975), from the global radiation in Wh/m².
inline float Wendling(float temperature, float radiation, float albedo, float coast_factor) {
  const auto energy = static_cast<float>(radiation * 0.36 * (1.1 - albedo) + coast_factor * 93.0);
  const float product = energy * (temperature + 22);
  return product / ((temperature + 123) * 150);
}

/// hPa: over water, and below 0 °C over ice.
inline double HaudeSaturationPressure(double temperature) {
  return 6.11 * std::exp(temperature >= 0 ? 17.62 * temperature / (243.12 + temperature)
                                          : 22.46 * temperature / (272.46 + temperature));
}

/// Haude (1955): the saturation deficit at 14 h times the factor of the month, at most 7 mm.
inline float Haude(double saturation_pressure, double relative_humidity, float factor) {
  return static_cast<float>(std::min(factor * saturation_pressure * (1 - relative_humidity), 7.0));
}

}  // namespace zoravi
