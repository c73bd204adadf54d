#include "framework/process/sun_elevation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zoravi::test {
namespace {

TEST(SunElevation, IsPositiveAboveAndBelowTheHorizon) {
  constexpr ModelDate kSolstice{2001, 6, 21};
  constexpr Location kPlace{.latitude = 50, .longitude = 0, .meridian = 15};
  const double noon = 13 - EquationOfTime(kSolstice);
  EXPECT_NEAR(SunElevation(kSolstice, kPlace, noon), 90 - 50 + 23.4, 0.01);
  EXPECT_NEAR(SunElevation(kSolstice, kPlace, noon + 12), 90 - 50 - 23.4, 0.01);
}

// A longitude of 0.1 degrees east of a meridian 15 degrees further east has no exact difference
// in single precision, so a float term would move the solar time by some 1e-8 hours.
TEST(SunElevation, TakesTheLongitudeInDoublePrecision) {
  constexpr ModelDate kDate{2001, 3, 9};
  constexpr Location kPlace{.latitude = 47.3F, .longitude = 0.1F, .meridian = 15};
  constexpr double kHour = 9.25;
  const double solar_time = kHour + (static_cast<double>(0.1F) - 15.0) / 15 + EquationOfTime(kDate);
  const double latitude = static_cast<double>(47.3F) * kPi / 180;
  const double declination = SolarDeclination(kDate) * kPi / 180;
  const double x =
      std::sin(latitude) * std::sin(declination) +
      std::cos(latitude) * std::cos(declination) * std::cos((12 - solar_time) * 15 / 180 * kPi);
  EXPECT_DOUBLE_EQ(SunElevation(kDate, kPlace, kHour), 90 - 180 * std::acos(x) / kPi);
}

}  // namespace
}  // namespace zoravi::test
