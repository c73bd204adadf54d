/*
 * Computes the sun's position, sunrise and sunset, and the shares of day and night in a time step.
 * DaylightFraction settles days without a sunrise or sunset first, then passes the times from
 * SunriseSunset to SplitDayAndNight. Angles are in radians except for the declination and the
 * location, which are in degrees; clock times are hours of the zone time.
 */
#include "framework/process/sun.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zoravi {
namespace {

double Radians(double degrees) { return degrees * kPi / 180; }

double LatitudeAngle(const Location& location) {
  return Radians(std::fmod(location.latitude, 360));
}

/// Degrees east of the meridian of the zone time.
double DegreesEastOfMeridian(const Location& location) {
  return std::fmod(location.longitude, 360) - location.meridian;
}

/// The cosine of the hour angle of sunrise, counted from midnight: above 1 the sun does not set,
/// below -1 it does not rise.
double CosSunriseAngle(const ModelDate& date, const Location& location) {
  const double latitude = LatitudeAngle(location);
  const double declination = Radians(SolarDeclination(date));
  return std::sin(latitude) / std::cos(latitude) * std::sin(declination) / std::cos(declination);
}

// Covers the night from sunset on, while the caller adds the part before a sunrise within the
// step. The second half handles a sunset past midnight, when the night lies between sunset and
// sunrise on the same day.
double NightAfterSunset(SunTimes sun, double begin, double end, double length) {
  if (sun.sunset > sun.sunrise) {
    if (sun.sunrise < end && end < sun.sunset) return 0;
    return begin < sun.sunset && sun.sunset < end ? end - sun.sunset : length;
  }
  if (end < sun.sunset) return 0;
  if (begin < sun.sunset) return end - sun.sunset;
  return end < sun.sunrise ? length : 0;
}

}  // namespace

// The result is in degrees: about 23.4 on day 172 and -23.4 on day 355.
double SolarDeclination(const ModelDate& date) {
  // A year of 365 days turns through 2 pi, so 58.09155423 days make a radian; the extreme is at
  // the solstice, 10 days before the turn of the year.
  return -23.4 * std::cos((Calendar().DayOfYear(date) + 10) / 58.09155423);
}

double EquationOfTime(const ModelDate& date) {
  constexpr std::array<double, 12> kMinutes = {-3.2, -13.6, -12.6, -4.2, 2.8,  2.5,
                                               -3.5, -6.3,  -0.3,  10.0, 16.4, 11.3};
  // Keeps the table index valid for a date of -9999.
  const int month = std::clamp(date.month, 1, 12);
  const double days = Calendar().DaysInMonth(month);
  // Each entry holds for the first of its month and fades linearly into the next, December into
  // January. On 16 January the weights are 16/31 and 15/31, which gives about -8.2 minutes, or
  // -0.137 hours.
  return ((days - date.day + 1) / days * kMinutes[month - 1] +
          (date.day - 1) / days * kMinutes[month % 12]) /
         60;
}

SunDirection SunPosition(const ModelDate& date, const Location& location, double hour) {
  // The terms are added in this order, which the stored results depend on.
  const double solar_time =
      std::fmod(hour + DegreesEastOfMeridian(location) / 15 + EquationOfTime(date) + 24, 24);
  const double latitude = LatitudeAngle(location);
  const double declination = Radians(SolarDeclination(date));
  const double cos_hour_angle = std::cos((12 - solar_time) / 12 * kPi);

  // Rounding could push the sum past 1, where the root and acos below have no real value.
  const double sin_elevation =
      std::clamp(std::sin(latitude) * std::sin(declination) +
                     std::cos(latitude) * std::cos(declination) * cos_hour_angle,
                 -1.0, 1.0);
  const double cos_azimuth = (std::sin(declination) * std::cos(latitude) -
                              std::sin(latitude) * std::cos(declination) * cos_hour_angle) /
                             std::sqrt(1 - sin_elevation * sin_elevation);

  double azimuth = kHalfTurn;  // south, also with the sun in the zenith
  // With the sun in the zenith the division can yield NaN, which fails this comparison and leaves
  // the preset south.
  if (cos_azimuth > -1) azimuth = cos_azimuth < 1 ? std::acos(cos_azimuth) : 0;
  // The acos covers only the eastern half, so the afternoon is mirrored: a quarter turn becomes
  // three quarters.
  if (solar_time > 12) azimuth = 2 * kHalfTurn - azimuth;
  return {.azimuth = azimuth, .elevation = kPi / 2 - std::acos(sin_elevation)};
}

SunTimes SunriseSunset(const ModelDate& date, const Location& location) {
  const double cosine = CosSunriseAngle(date, location);
  // Written as a negation so that NaN also counts as a day without sunrise.
  if (!(std::abs(cosine) <= 1)) return {.sunrise = -1, .sunset = -1};
  // A cosine of 0.5 gives 4 hours, so on the meridian the sun rises at 4 and sets at 20 before the
  // equation of time is applied.
  const double half_night = cosine == 0 ? 6 : 12 / kPi * std::acos(cosine);
  const double west = -DegreesEastOfMeridian(location) / 15;  // hours
  const double equation = EquationOfTime(date);
  return {.sunrise = half_night + west - equation, .sunset = 24 - half_night + west - equation};
}

double CosIncidence(double azimuth1, double zenith1, double azimuth2, double zenith2) {
  return std::cos(zenith1) * std::cos(zenith2) +
         std::sin(zenith1) * std::sin(zenith2) * std::cos(azimuth2 - azimuth1);
}

Daylight SplitDayAndNight(SunTimes sun, double begin, double end, double length) {
  // Wraps both into one day: a sunset at 24.5 becomes 0.5, ahead of the sunrise.
  sun = {.sunrise = std::fmod(24 + sun.sunrise, 24), .sunset = std::fmod(24 + sun.sunset, 24)};
  const bool rises = begin <= sun.sunrise && sun.sunrise < end;
  const auto before_sunrise = static_cast<float>(rises ? sun.sunrise - begin : 0);
  const auto after_sunset = static_cast<float>(NightAfterSunset(sun, begin, end, length));

  auto night = static_cast<float>((before_sunrise + after_sunset) / length);
  // A step around a whole night counts its length once too often. From 0 to 24 with sunset at 1
  // and sunrise at 5, 5 + 23 = 28 hours give 1.167, and 0.167 is the true 4 hours.
  if (night > 1) night -= 1;
  // Less than 5 percent of day counts as none, which is under 3 minutes in an hourly step.
  if (night > 0.95) night = 1;
  const float day = 1 - night;
  return {.day_fraction = day,
          .night_fraction = night,
          .hours_to_sunrise = before_sunrise,
          .is_night = day < 0.05};
}

Daylight DaylightFraction(const ModelDate& date, const Location& location, double end_hour,
                          double step_minutes) {
  const double cosine = CosSunriseAngle(date, location);
  if (cosine > 1) return {.day_fraction = 1, .night_fraction = 0, .is_night = false};
  if (cosine < -1) return {.day_fraction = 0, .night_fraction = 1, .is_night = true};
  // Of a step longer than a day only the last 24 hours count.
  const double length = std::min(step_minutes / 60, 24.0);
  return SplitDayAndNight(SunriseSunset(date, location), end_hour - length, end_hour, length);
}

}  // namespace zoravi
