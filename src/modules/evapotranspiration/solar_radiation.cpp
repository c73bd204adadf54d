/*
 * Sums the clear-sky radiation over the lit hours of a step, in equal sub-steps. The height of the
 * sun in the middle of each sets both the angle of the light and the length of its way through the
 * air.
 */
#include "modules/evapotranspiration/solar_radiation.h"

#include <algorithm>
#include <cmath>

namespace zoravi {
namespace {

constexpr double kSolarConstant = 1367;             // W/m²
constexpr double kRelativePressure = 970.0 / 1013;  // shortens the way through the air
constexpr double kLowestSun = 0.017;                // cosine of the zenith angle

}  // namespace

float Transmissivity::On(const ModelDate& date) const {
  // 21 December gives 11 * 30.5 + 10 + 21 = 366.5, about a full turn, so the cosine is close to 1.
  const double days_since_solstice = (date.month - 1) * 30.5 + 10 + date.day;
  const auto angle = static_cast<float>(days_since_solstice * 2 * kHalfTurn / 365);
  return mean + amplitude * std::cos(angle);
}

double ClearSkyRadiation(const ModelDate& date, const Location& location, float end_hour,
                         float step_minutes, const Daylight& daylight, float transmissivity) {
  const float step_hours = step_minutes / 60;
  const float hours = std::min(step_hours, 24.F);
  const float lit_hours = hours * daylight.day_fraction;
  // The 0.001 absorbs rounding: 12.0005 lit hours give 12 sub-steps, not 13. With 0.001 lit hours
  // or less, the count is 0.
  const int count = static_cast<int>(std::ceil(lit_hours - 0.001));
  if (count < 1) return 0;

  const float length = lit_hours / static_cast<float>(count);
  const auto cos_zenith = [&](int sub_step) {
    const double hour = end_hour - hours + daylight.hours_to_sunrise + (sub_step - 0.5) * length;
    return static_cast<float>(std::cos(kPi / 2 - SunPosition(date, location, hour).elevation));
  };
  // If the sun is no more than about 1° up in the middle sub-step, the whole step counts as dark.
  if (cos_zenith(count / 2 + 1) <= kLowestSun) return 0;

  double sum = 0;
  for (int sub_step = 1; sub_step <= count; ++sub_step) {
    const double cosine = cos_zenith(sub_step);
    if (cosine <= 0) continue;
    sum += kSolarConstant * length * cosine * std::pow(transmissivity, kRelativePressure / cosine);
  }
  // A step of 48 hours is summed over 24 and then doubled.
  return sum * (step_hours / hours);
}

}  // namespace zoravi
