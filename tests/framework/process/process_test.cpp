/*
 * Checks the sun's position and the share of daylight in a time step, the opening of a module's
 * section in the control file, and the progress messages. The sun tests compare with plain
 * geometry, such as the height at noon or the symmetry of sunrise and sunset. Places are given in
 * degrees and times in hours, while sun directions come back in radians.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "framework/process/process_module.h"
#include "framework/process/sun.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

constexpr ModelDate kMidsummer{2001, 6, 21};
constexpr ModelDate kNewYear{2001, 1, 1};
constexpr double kDegree = kPi / 180;

TEST(Sun, DeclinationAndEquationOfTime) {
  EXPECT_NEAR(SolarDeclination(kNewYear), -22.98, 0.01);
  EXPECT_NEAR(SolarDeclination(kMidsummer), 23.4, 0.01);
  EXPECT_DOUBLE_EQ(EquationOfTime(kNewYear), -3.2 / 60);
  // The values in minutes are interpolated between month starts: on 31 December, 30 of 31 parts of
  // the way from 11.3 to -3.2 have passed.
  EXPECT_DOUBLE_EQ(EquationOfTime({2001, 12, 31}), (11.3 - 30 * 3.2) / 31 / 60);
}

TEST(Sun, RisesInTheEastAndCulminatesAtSolarNoon) {
  const Location alps{.latitude = 47, .longitude = 7.5, .meridian = 15};
  // The place lies 7.5 degrees west of its time meridian, and at 15 degrees an hour the sun
  // arrives half an hour later.
  const double noon = 12.5 - EquationOfTime(kMidsummer);
  const SunDirection highest = SunPosition(kMidsummer, alps, noon);
  EXPECT_NEAR(highest.elevation / kDegree, 90 - 47 + 23.4, 0.01);
  EXPECT_NEAR(highest.azimuth / kDegree, 180, 0.01);

  const SunTimes times = SunriseSunset(kMidsummer, alps);
  EXPECT_NEAR(times.sunrise + times.sunset, 2 * noon, 1e-9);
  const SunDirection rising = SunPosition(kMidsummer, alps, times.sunrise);
  EXPECT_NEAR(rising.elevation, 0, 1e-8);
  // At elevation 0 the cosine of the azimuth, counted from north, is sin(declination) /
  // cos(latitude), here 0.58 or about 54 degrees.
  EXPECT_NEAR(std::cos(rising.azimuth), std::sin(23.4 * kDegree) / std::cos(47 * kDegree), 1e-3);
  EXPECT_LT(rising.azimuth, kPi / 2);
  EXPECT_NEAR(SunPosition(kMidsummer, alps, times.sunset).azimuth, 2 * kPi - rising.azimuth, 1e-6);

  const double tropical_noon =
      SunPosition(kMidsummer, {.latitude = 10, .longitude = 7.5, .meridian = 15}, noon).azimuth;
  // Due north may come out as just above 0 or just below a full turn, so the smaller distance to
  // either counts.
  EXPECT_LT(std::min(tropical_noon, 2 * kPi - tropical_noon), 1e-4) << "in the north";

  // With equal azimuths, the angles of 30 and 90 degrees lie 60 degrees apart, and cos 60 is 0.5.
  EXPECT_NEAR(CosIncidence(kPi, 30 * kDegree, kPi, 90 * kDegree), 0.5, 1e-9);
}

TEST(Sun, SplitsStepsAtSunriseAndSunset) {
  // A sunrise of -3 means 21 h on the day before, so the step from 22 to 23 h is day again. With
  // sunrise at 6.96875, just 1/32 of the step from 6 to 7 h is light, which counts as night.
  const struct {
    SunTimes sun;
    double begin, end, day, to_sunrise;
  } cases[] = {
      {{6.25, 18.5}, 0, 24, 12.25 / 24, 6.25},
      {{6.25, 18.5}, 5, 6, 0, 0},
      {{6.25, 18.5}, 6, 7, 0.75, 0.25},
      {{6.25, 18.5}, 12, 13, 1, 0},
      {{6.25, 18.5}, 18, 19, 0.5, 0},
      {{6.96875, 18.5}, 6, 7, 0, 0.96875},
      {{-3, 9.5}, 9, 10, 0.5, 0},
      {{-3, 9.5}, 12, 13, 0, 0},
      {{-3, 9.5}, 22, 23, 1, 0},
  };
  for (const auto& c : cases) {
    const Daylight light = SplitDayAndNight(c.sun, c.begin, c.end, c.end - c.begin);
    EXPECT_NEAR(light.day_fraction, c.day, 1e-6) << c.begin;
    EXPECT_EQ(light.hours_to_sunrise, c.to_sunrise) << c.begin;
    EXPECT_EQ(light.is_night, c.day == 0) << c.begin;
  }
  EXPECT_NEAR(DaylightFraction(kNewYear, {}, 24, 2880).day_fraction, 0.5, 1e-6);
}

TEST(Sun, MidnightSunIsDayAndPolarNightIsNight) {
  const Location arctic{.latitude = 80};
  EXPECT_EQ(SunriseSunset(kMidsummer, arctic).sunrise, -1);
  for (const double minutes : {60, 1440}) {
    EXPECT_EQ(DaylightFraction(kMidsummer, arctic, 24, minutes).day_fraction, 1);
    EXPECT_EQ(DaylightFraction(kNewYear, arctic, 12, minutes).day_fraction, 0);
    // In June the far south has its polar night.
    EXPECT_TRUE(DaylightFraction(kMidsummer, {.latitude = -80}, 12, minutes).is_night);
  }
}

TEST(ModuleSection, NeedsAUsableTimeStepEvenWhenOff) {
  TestRun run(Rows{{1}});
  const auto open = [&](const char* lines, float shift) {
    run.context.time.min_to_int_end = shift;
    run.SetControlFile(fmt::format("[snow]\n{}", lines));
    return OpenModuleSection(run.context, "snow");
  };
  EXPECT_EQ(open("1\n60\n", 60).step_minutes, 60);
  // The shift to the end of the interval may equal the time step, as in the line above, but not
  // exceed it.
  ExpectError([&] { open("1\n60\n", 61); }, 63, "the time step 60 minutes as given in the section");
  // A module that is switched off by 0 must still give its time step.
  ExpectError([&] { open("0\n", 0); }, 17, "time interval for snownot found!");
  ExpectError([&] { open("1\n0\n", 0); }, 17, "line 3: found 0, expected a time step above 0");
}

TEST(Progress, IsReportedWhenTheStepEndsOnTheInterval) {
  TestRun run(Rows{{1}});
  run.context.time.min_to_int_end = 60;
  // With the shift of 60 minutes, the step of 23 h ends at 24 h, the only multiple of 24. The
  // intervals 0 and -1 must report nothing.
  for (const int interval : {24, 0, -1}) {
    run.context.report_interval = interval;
    for (int hour = 0; hour < 24; ++hour) run.context.ReportProgress("snow", {2001, 2, 3, hour});
  }
  EXPECT_EQ(run.messages.str(), "                snow 3.2.2001 23. h (time of meteo data)\n");
}

}  // namespace
}  // namespace zoravi::test
