/*
 * Computes the angle between the sun and the horizon for a place and an hour, without its sign.
 */
#include "framework/process/sun_elevation.h"

#include <cmath>

namespace zoravi {

double SunElevation(const ModelDate& date, const Location& location, double hour) {
  const double solar_time =
      hour + (double{location.longitude} - location.meridian) / 15 + EquationOfTime(date);
  const double latitude = location.latitude * kPi / 180;
  const double declination = SolarDeclination(date) * kPi / 180;
  const double cos_zenith =
      std::sin(latitude) * std::sin(declination) +
      std::cos(latitude) * std::cos(declination) * std::cos((12 - solar_time) * 15 / 180 * kPi);
  const double zenith = 180 * std::acos(cos_zenith) / kPi;  // degrees
  // Both branches measure from the horizon: a zenith angle of 100 degrees gives 10, not -10.
  return cos_zenith >= 0 ? 90 - zenith : zenith - 90;
}

}  // namespace zoravi
