#pragma once

#include <cmath>

#include "framework/base/date.h"
#include "framework/base/numbers.h"
#include "framework/base/vector_math.h"
#include "framework/process/sun.h"
#include "modules/evapotranspiration/monthly_values.h"

// A step of more than half a day has only a mean temperature. The daily amplitude, which grows with
// the radiation and fades with height, splits it into a warmer day and a colder night.

namespace zoravi {

inline constexpr float kHalfDayMinutes = 720;

/// The amplitude of one day.
struct TemperatureAmplitude {
  float at_sea_level;  // K, under a clear sky
  float height_scale;  // m; 0 leaves no amplitude, and a negative one lets it grow with height
  float day_share;     // by which the day is warmer than the mean
  float night_share;   // by which the night is colder

  /// K
  float At(float elevation, float relative_radiation) const {
    const auto fading = static_cast<float>(Exp(-elevation / height_scale));
    return height_scale != 0 ? relative_radiation * at_sea_level * fading : 0;
  }
};

/// K: a range at which a night may fall below absolute zero, and the vapour pressure of its air
/// past the pole of its formula.
inline constexpr float kLargestTemperatureRange = 273.15F;

/// The amplitude through the year.
struct TemperatureAmplitudes {
  float height_scale = 0;
  MonthlyValues mid_month{};  // K
  float day_share = 0;        // on the yearly mean
  float day_share_swing = 0;  // added at the turn of the year, taken off in midsummer

  TemperatureAmplitude On(const ModelDate& date) const {
    const Calendar calendar;
    const int month = date.month;
    const double amplitude =
        date.day <= 15 ? Interpolate(-15.5, mid_month[month - 1], 15, mid_month[month], date.day)
                       : Interpolate(16, mid_month[month], calendar.DaysInMonth(month) + 15,
                                     mid_month[month + 1], date.day);
    const auto shift = static_cast<float>(
        day_share_swing * std::cos(calendar.DayOfYear(date) / 365.0 * 2 * kHalfTurn));
    return {.at_sea_level = static_cast<float>(amplitude),
            .height_scale = height_scale,
            .day_share = day_share + shift,
            .night_share = 1 - day_share - shift};
  }
};

}  // namespace zoravi
