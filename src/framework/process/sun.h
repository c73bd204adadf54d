#pragma once

#include "framework/base/date.h"

// Sun geometry. Hours are zone time; the year has no leap day.

namespace zoravi {

/// The value of pi that the processes compute with.
inline constexpr double kPi = 3.141592653;

/// Pi to eleven decimals, which the direction of the sun, the seasonal cosines and the station
/// network use. It differs from kPi in the tenth decimal, so the two stay apart: results depend on
/// which one a process takes.
inline constexpr double kHalfTurn = 3.14159265359;  // radians

struct Location {
  float latitude = 0;    // degrees north
  float longitude = 0;   // degrees east
  float meridian = 0;    // degrees east, of the time zone
  float time_shift = 0;  // hours from the time of the data to zone time
};

struct SunDirection {
  double azimuth;    // radians, clockwise from north
  double elevation;  // radians, negative below the horizon
};

struct SunTimes {
  double sunrise;  // hours; both are -1 in the polar day and the polar night
  double sunset;
};

/// How a stretch of time divides into day and night.
struct Daylight {
  float day_fraction = 0;
  float night_fraction = 1;
  float hours_to_sunrise = 0;  // 0 when the sun does not rise within the stretch
  bool is_night = true;
};

/// Degrees.
double SolarDeclination(const ModelDate& date);
/// Hours, interpolated between the values on the first day of each month.
double EquationOfTime(const ModelDate& date);

SunDirection SunPosition(const ModelDate& date, const Location& location, double hour);
SunTimes SunriseSunset(const ModelDate& date, const Location& location);

/// The cosine of the angle between two directions, each given by azimuth and zenith angle in
/// radians. The normal of a slope has its aspect as azimuth and its slope angle as zenith angle.
double CosIncidence(double azimuth1, double zenith1, double azimuth2, double zenith2);

/// Divides the hours from `begin` to `end`, which are `length` apart. More than 95 % night counts
/// as all night.
Daylight SplitDayAndNight(SunTimes sun, double begin, double end, double length);

/// Divides the step that ends at `end_hour` of `date`; of a longer step than a day, its last day.
Daylight DaylightFraction(const ModelDate& date, const Location& location, double end_hour,
                          double step_minutes);

}  // namespace zoravi
