#include "framework/process/sun_elevation.h"

#include <gtest/gtest.h>

namespace zoravi::test {
namespace {

TEST(SunElevation, IsPositiveAboveAndBelowTheHorizon) {
  constexpr ModelDate kSolstice{2001, 6, 21};
  constexpr Location kPlace{.latitude = 50, .longitude = 0, .meridian = 15};
  const double noon = 13 - EquationOfTime(kSolstice);
  EXPECT_NEAR(SunElevation(kSolstice, kPlace, noon), 90 - 50 + 23.4, 0.01);
  EXPECT_NEAR(SunElevation(kSolstice, kPlace, noon + 12), 90 - 50 - 23.4, 0.01);
}

}  // namespace
}  // namespace zoravi::test
