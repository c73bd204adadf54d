/*
 * Checks the single formulas behind the evapotranspiration methods with numbers that can be
 * followed by hand, without grids or a control file. The quadratic solver comes first, then the
 * relation between sunshine and radiation, whose threshold depends on such roots. Clear-sky
 * radiation, the values interpolated between months and the sharing of energy and resistance among
 * layers follow. The tests share no state.
 */
#include <gmock/gmock.h>

#include "modules/evapotranspiration/daily_methods.h"
#include "modules/evapotranspiration/penman_monteith.h"
#include "modules/evapotranspiration/quadratic.h"
#include "modules/evapotranspiration/solar_radiation.h"
#include "modules/evapotranspiration/temperature_amplitude.h"

namespace zoravi::test {
namespace {

using testing::FieldsAre;

// Coefficients run from the constant term upwards: 0.25 + 0.75 x. The thresholds below depend on
// the other cubic, so this one only fills its place.
constexpr Cubic kLinear = {0.25, 0.75, 0, 0};

// The arguments are p and q of x² + p x + q, the result the number of roots, then the smaller and
// the larger: x² - x - 6 gives -2 and 3. Without real roots both are 0.
TEST(SolveQuadratic, CountsAndOrdersTheRoots) {
  EXPECT_THAT(SolveQuadratic(-1, -6), FieldsAre(2, -2, 3));
  EXPECT_THAT(SolveQuadratic(-4, 4), FieldsAre(1, 2, 2));
  EXPECT_THAT(SolveQuadratic(2, 5), FieldsAre(0, 0, 0));
}

TEST(SunshineRelation, ThresholdDependsOnTheDegree) {
  const std::pair<Cubic, double> cases[] = {
      {{0.072F, -0.808F, 1.749F, -0.239F}, 0.2431},  // the turning point
      {{0.08F, -0.6F, 1, 0}, 0.4},                   // the larger of the roots 0.2 and 0.4
      {{0.25, -1, 1, 0}, 0.5},                       // a double root
      {{-0.2F, 1, 0, 0}, 0.2}};
  // In the first case the slope -0.808 + 3.498 x - 0.717 x² is 0 at 0.2431. The last is a straight
  // line, -0.2 + x, whose threshold is its only root.
  for (const auto& [coefficients, threshold] : cases) {
    EXPECT_NEAR(MakeSunshineRelation(kLinear, coefficients).threshold, threshold, 5e-5);
  }
}

TEST(SunshineRelation, SunshineIsAShareAndNoneBelowTheThreshold) {
  const SunshineRelation relation =
      MakeSunshineRelation({0.23F, 1.77F, -2.28F, 1.28F}, {0.072F, -0.808F, 1.749F, -0.239F});
  EXPECT_EQ(relation.SunshineAt(0), 0);     // where the cubic is positive
  EXPECT_EQ(relation.SunshineAt(0.3F), 0);  // where it is negative
  // 0.072 - 0.404 + 0.43725 - 0.029875 = 0.075375. At 2 the same cubic gives 3.54, which is cut to
  // 1.
  EXPECT_NEAR(relation.SunshineAt(0.5), 0.075375, 1e-6);
  EXPECT_EQ(relation.SunshineAt(2), 1);
  // The first cubic gives 0.705 at 0.5; without its constant term 0.23 this leaves 0.475.
  EXPECT_NEAR(relation.DirectShare(0.5), 0.475, 1e-6);
}

TEST(ClearSkyRadiation, CountsEachDayOfALongStepAndNoSunBelowTheHorizon) {
  constexpr ModelDate kEquinox{2001, 3, 21, 24};
  const auto sum = [&](float end_hour, float minutes, const Daylight& daylight) {
    return ClearSkyRadiation(kEquinox, {}, end_hour, minutes, daylight, 0.8F);
  };
  const Daylight day = DaylightFraction(kEquinox, {}, 24, 1440);
  // The step is longer than a day, so the one day has to be counted seven times.
  EXPECT_NEAR(sum(24, 7 * 1440, day), 7 * sum(24, 1440, day), 1e-6);
  // The sun sets just after 18 h.
  EXPECT_NEAR(sum(19, 360, {.day_fraction = 1}), sum(18, 300, {.day_fraction = 1}), 1e-6);
  EXPECT_EQ(sum(19, 60, {.day_fraction = 1}), 0);
  EXPECT_EQ(sum(12, 0.01F, {.day_fraction = 1}), 0);
}

TEST(Hamon, CoefficientRunsEvenlyThroughTheMiddleOfTheMonth) {
  const MonthlyValues monthly{{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  // January has 1, its neighbours 0 and 2, so the coefficient climbs by 1/30 a day: 0.5 + 14/30 =
  // 29/30 on the 15th, and exactly 1 on the 16th.
  for (const auto& [day, expected] : {std::pair{1, 0.5}, {15, 29. / 30}, {16, 1}, {31, 1.5}}) {
    EXPECT_NEAR(HamonCoefficient(monthly, {2001, 1, day}), expected, 1e-12) << day;
  }
  // December has 0 and must look ahead to January of the next year, which gives the same 0.5 as on
  // 1 January.
  EXPECT_NEAR(HamonCoefficient(monthly, {2001, 12, 31}), 0.5, 1e-12);
}

TEST(TemperatureAmplitudes, InterpolateAcrossTheTurnOfTheYear) {
  TemperatureAmplitudes year{.height_scale = 2000, .mid_month{{6.1F}}};
  EXPECT_FLOAT_EQ(year.On({2001, 1, 1}).At(0, 1), 3.3F);
  EXPECT_FLOAT_EQ(year.On({2001, 12, 31}).At(0, 1), 3.05F);
  year.height_scale = -2000;  // the range grows with height
  // The range is scaled by exp(-height / height_scale), here exp(1000 / 2000).
  EXPECT_FLOAT_EQ(year.On({2001, 1, 1}).At(1000, 1), 3.3F * std::exp(0.5F));
  year.height_scale = 0;
  // A scale of 0 would divide 0 by 0; the range is 0 instead.
  EXPECT_EQ(year.On({2001, 1, 1}).At(0, 1), 0);
}

// 10 mm reach a layer that absorbs 30 %; a loss of 2 mm stops at a layer on land.
TEST(SplitEnergy, PassesWhatIsNotAbsorbedButNoLossOnLand) {
  EXPECT_THAT(SplitEnergy(10, 0.3, true), FieldsAre(3, 7));
  EXPECT_THAT(SplitEnergy(-2, 0, true), FieldsAre(0, 0));
  EXPECT_THAT(SplitEnergy(-2, 0, false), FieldsAre(0, -2));
}

TEST(LayerConductance, LeavesAboveAddTheirShelter) {
  // The shelter is added to the resistance before it is inverted: 40 + 2.5 * 4 = 50.
  EXPECT_DOUBLE_EQ(LayerConductance(40, 2.5, 4), 1.0 / 50);
  EXPECT_DOUBLE_EQ(LayerConductance(40, 2.5, 0), 1.0 / 40);
}

}  // namespace
}  // namespace zoravi::test
