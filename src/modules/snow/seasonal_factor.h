#pragma once

#include <cmath>

#include "framework/base/date.h"

namespace zoravi {

/// A factor that follows the sun through the year, with its minimum in December and its maximum in
/// June.
struct SeasonalFactor {
  float minimum;
  float maximum;

  float At(const ModelDate& date) const {
    constexpr float kRadiansPerDay = 0.017214205F;
    constexpr float kSpringEquinox = 80;
    // Not quite the day of the year: each earlier month counts as long as the current one.
    // Calibrated factors rely on it.
    const float day = static_cast<float>(date.day) +
                      static_cast<float>((date.month - 1) * Calendar().DaysInMonth(date.month));
    const float amplitude = (maximum - minimum) / 2;
    return minimum + amplitude + amplitude * std::sin((day - kSpringEquinox) * kRadiansPerDay);
  }
};

}  // namespace zoravi
