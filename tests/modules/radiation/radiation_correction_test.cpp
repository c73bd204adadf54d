/*
 * Checks the radiation correction from the position of the sun up to the grids and files of a time
 * step. SubSteps divides the step and yields the sunlight of each part. From it the module forms a
 * factor, the radiation of a cell relative to level ground, and shifts the temperature by the
 * logarithm of that factor. The fixture's small terrain has level, sunny, averted and shaded cells
 * in its first row, and its settings pass through Section into a control file.
 */
#include "modules/radiation/radiation_correction.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "modules/radiation/night_temperature_copy.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using std::filesystem::exists;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::IsEmpty;

constexpr ModelDate kWinterNoon{2001, 12, 21, 13};  // the sun stands 20 degrees high
constexpr ModelDate kWinterNight{2001, 12, 21, 2};

std::vector<float> Centres(float end_hour, float minutes, int count, float time_shift = 0) {
  std::vector<float> centres;
  for (SubSteps steps(kWinterNoon, {.time_shift = time_shift}, end_hour, minutes, count);
       !steps.AtEnd(); steps.Advance()) {
    centres.push_back(steps.centre());
  }
  return centres;
}

TEST(SubSteps, DivideTheStepEvenly) {
  // Four parts of 0.25 h from 11:00 have their first centre at 11.125. On the next line parts of 8
  // h have theirs at 4, 12 and 20, which the shift of -1 moves to 3, 11 and 19.
  EXPECT_THAT(Centres(12, 60, 4), ElementsAre(11.125, 11.375, 11.625, 11.875));
  EXPECT_THAT(Centres(24, 1440, 3, -1), ElementsAre(3, 11, 19));
  // 0.01 h has no exact binary value, so the count is no promise: asking for 100 gives 101
  // sub-steps here.
  EXPECT_EQ(Centres(12, 60, 100).size(), 101);
  // Near 1e6 floats lie 0.0625 apart, so adding 1/60 h changes nothing. The walk still has to end,
  // here after one sub-step.
  EXPECT_EQ(Centres(12, 60, 60, 1e6).size(), 1);
}

TEST(SubSteps, TakeTheSunInTheMiddleOfTheLitPart) {
  // On the equator on 1 March the sun is up from 6:12.6 to 18:12.6, at a declination of -8.369°.
  const auto sun_of = [](float end_hour, float minutes) {
    return SubSteps({2001, 3, 1, 0}, {}, end_hour, minutes, 1).Sun();
  };
  // The middle of the lit part is 12:12.6, when the height of the sun gives cos(8.369°) = 0.98935.
  // The radiation counts the 12 lit hours and not the 24 of the step.
  const Sunlight day = sun_of(24, 1440);
  EXPECT_NEAR(day.direction.up, 0.98935, 1e-5);
  EXPECT_NEAR(day.clear_sky, 12 * 1367 * std::pow(0.86, 0.9 / 0.98935), 0.1);

  // Lit for 1.79 hours, in the middle of which the sun has turned 13.425 degrees.
  const Sunlight morning = sun_of(8, 240);
  EXPECT_NEAR(morning.direction.up, 0.98935 * std::sin(13.425 * kPi / 180), 1e-4);
  EXPECT_GT(morning.direction.east, 0.9);

  // At 6.25 the sun has been up for 2.4 minutes and the step still counts as night. At 6.3 it has
  // been up for 5.4 minutes, which is no longer night but brings no radiation yet.
  EXPECT_TRUE(sun_of(6.25, 60).is_night);
  EXPECT_FALSE(sun_of(6.3F, 60).is_night);
  EXPECT_EQ(sun_of(6.3F, 60).clear_sky, 0);
}

// The defaults describe hourly steps with both shadows and temperature correction. Tests name
// single fields, which C++ allows only in the order declared here.
struct Section {
  int on = 1;
  int minutes = 60;
  int method = 2;
  float spread = 2;
  int interval = 1;
  int sub_steps = 1;
  int write_code = 0;
};

constexpr Cell kLevel{1, 2};
constexpr Cell kSunny{1, 3};
constexpr Cell kAverted{1, 4};
// The tower is the cell of height 50 in the next row, which shades this one because the noon sun
// stands in the south.
constexpr Cell kBehindTower{1, 5};

class RadiationCorrectionTest : public testing::Test {
 protected:
  std::unique_ptr<RadiationCorrection> Build(const Section& s) {
    run.SetControlFile(
        fmt::format("[radiation_correction]\n{0}\n{1}\n{2}\nt.grd\n{6}\n{3}\nf.grd\n{6}\ns.grd\n{6}"
                    "\n{4}\n{5}\n",
                    s.on, s.minutes, s.method, s.spread, s.interval, s.sub_steps, s.write_code));
    return run.Build<RadiationCorrection>();
  }
  // The entry is only renamed, so lookups by the old name fail while the fixture's references stay
  // usable. The grid must exist.
  void Remove(std::string_view grid) { run.context.grids.FindEntry(grid)->name = "removed"; }
  float Factor(Cell cell) { return run.grid("radiation_correction")[cell]; }
  float Corrected(Cell cell) { return run.grid("corr_temperature")[cell]; }

  TestRun run{{{kNodata, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}}};
  Grid& elevation = run.AddGrid(kElevationModel, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 50, 0}});
  Grid& slope = run.AddGrid("slope_angle", {{0, 0, 30, 40, 0, 0}, {0, 0, 0, 0, 0, 0}});
  Grid& aspect = run.AddGrid("slope_aspect", {{0, 0, 150, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
  Grid& sunshine = run.AddGrid("sunshine_duration", 0.5F);
  Grid& temperature = run.AddGrid("temperature", 10);
};

TEST_F(RadiationCorrectionTest, FactorAndTemperatureFollowSlopeAndShadow) {
  const auto module = Build({});
  module->RunTimeStep(kWinterNoon);

  const SunDirection sun = SunPosition(kWinterNoon, run.context.location, 12.5);
  const double sunny =
      CosIncidence(150 * kPi / 180, 30 * kPi / 180, sun.azimuth, kPi / 2 - sun.elevation) /
      std::sin(sun.elevation);
  EXPECT_THAT(ToRows(*module->GetRadiationCorrectionGrid())[0],
              ElementsAre(kNodata, FloatNear(1, 1e-6), FloatNear(sunny, 1e-6), 0, 0, 1));
  // The averted cell is turned away from the sun by its own slope, so its factor is 0 while Shadow
  // stays 0, unlike behind the tower.
  EXPECT_THAT(ToRows(run.grid("Shadow"))[0], ElementsAre(kNodata, 0, 0, 0, 1, 0));
  // A spread of 2 times a sunshine of 0.5 gives the logarithm a weight of 1. A factor of 0 has no
  // logarithm and counts with -1.6094, the logarithm of 0.2.
  EXPECT_FLOAT_EQ(Corrected(kSunny), 10 + std::log(sunny));
  EXPECT_FLOAT_EQ(Corrected(kAverted), 10 - 1.6094);

  module->RunTimeStep(kWinterNight);
  EXPECT_EQ(Factor(kSunny), 0);
  EXPECT_EQ(run.grid("Shadow")[kBehindTower], 0);
  // The factor is 0 at night as well, but then the temperature is left alone.
  EXPECT_EQ(Corrected(kAverted), 10);
}

TEST_F(RadiationCorrectionTest, OvercastCellsCountAsLevelUnlessTheyAreShaded) {
  sunshine.Fill(0.09F);
  Build({.minutes = 1440, .sub_steps = 24})->RunTimeStep({2001, 12, 21, 24});
  EXPECT_NEAR(Factor(kLevel), 1, 1e-6);
  EXPECT_EQ(Factor(kAverted), 0);
  EXPECT_LT(Factor(kBehindTower), 0.5);
  EXPECT_NEAR(Factor(kSunny), 1, 0.05);
}

TEST_F(RadiationCorrectionTest, FactorUnderALowSunIsAtMostFive) {
  slope[kSunny] = 80;
  // Without this grid the temperature stays at 10 although the factor reaches 5.
  Remove("sunshine_duration");
  run.context.time.min_to_int_end = 60;
  Build({.method = 4})->RunTimeStep({2001, 12, 21, 8});
  EXPECT_FLOAT_EQ(Factor(kSunny), 5);
  EXPECT_EQ(Corrected(kSunny), 10);
}

TEST_F(RadiationCorrectionTest, MethodChoosesShadowsAndTemperature) {
  struct Case {
    int method;
    bool shades;
    bool corrects;
  };
  for (const Case c : {Case{1, true, false}, Case{3, false, false}, Case{4, false, true},
                       Case{0, true, true}, Case{5, true, true}}) {
    Build({.method = c.method})->RunTimeStep(kWinterNoon);
    EXPECT_FLOAT_EQ(Factor(kBehindTower), c.shades ? 0 : 1) << c.method;
    // Remove uses the entry it finds without a check, so a missing grid has to end the test here.
    // Methods 0 and 5 act like method 2.
    ASSERT_EQ(run.context.grids.FindGrid("corr_temperature") != nullptr, c.corrects) << c.method;
    // The grids outlive the module, so they are renamed to keep the next round from reading an old
    // result.
    Remove("radiation_correction");
    if (c.corrects) Remove("corr_temperature");
  }
}

// The factor of one sub-step is R0 q / (R0 cos z), where q = cos z cos s + cos(A - a) sin z sin s
// is worked out in double precision and only then rounded to float.
TEST(RadiationCorrection, IncidenceIsRoundedToFloatOnlyOnceComputed) {
  constexpr int kCells = 60;
  TestRun run{{std::vector<float>(kCells, 1)}};
  Rows slopes{std::vector<float>(kCells)};
  Rows aspects{std::vector<float>(kCells)};
  for (int i = 0; i < kCells; ++i) {
    slopes[0][i] = 1.7F + 0.73F * static_cast<float>(i);
    aspects[0][i] = 5.9F * static_cast<float>(i);
  }
  run.AddGrid(kElevationModel, 0);
  run.AddGrid("slope_angle", slopes);
  run.AddGrid("slope_aspect", aspects);
  run.SetControlFile("[radiation_correction]\n1\n60\n3\nt.grd\n0\n2\nf.grd\n0\ns.grd\n0\n1\n1\n");
  run.Build<RadiationCorrection>()->RunTimeStep(kWinterNoon);

  const Sunlight sun = SubSteps(kWinterNoon, run.context.location, 13, 60, 1).Sun();
  const double zenith = kPi / 2 - sun.position.elevation;
  const auto level = static_cast<float>(sun.clear_sky * std::cos(zenith));
  for (int i = 0; i < kCells; ++i) {
    const double s = slopes[0][i] * kPi / 180;
    const double a = aspects[0][i] * kPi / 180;
    const auto q =
        static_cast<float>(std::cos(zenith) * std::cos(s) +
                           std::cos(sun.position.azimuth - a) * std::sin(zenith) * std::sin(s));
    // Limiting q to 5 cos z is the same as limiting the factor to 5.
    const auto received =
        static_cast<float>(sun.clear_sky * std::min<double>(q, 5 * std::cos(zenith)));
    const Cell cell{1, i + 1};
    EXPECT_EQ(run.grid("radiation_correction")[cell], q > 0 ? received / level : 0) << i;
  }
}

TEST_F(RadiationCorrectionTest, RaysSeeALakeBedThatIsLoweredAfterSetUp) {
  const auto module = Build({});
  // The hollow is made after Build, so a copy of the heights taken at set-up would miss it. A sun
  // 20 degrees high no longer reaches its bottom.
  elevation[kLevel] = -60;
  module->RunTimeStep(kWinterNoon);
  EXPECT_EQ(Factor(kLevel), 0);
}

TEST_F(RadiationCorrectionTest, WritesTheShadowOfEverySubStepUnderItsHourCode) {
  Build({.sub_steps = 4, .write_code = 2})->RunTimeStep(kWinterNoon);
  for (const char* file : {"s_1221.130", "s_1221.133", "s_1221.013"}) {
    EXPECT_THAT(LoadGrid(file).rows[0], ElementsAre(kNodata, 0, 0, 0, 1, 0)) << file;
  }
  EXPECT_FALSE(exists("s_1221.134"));
  EXPECT_EQ(LoadGrid("f_1221.013").rows, ToRows(run.grid("radiation_correction")));
  EXPECT_EQ(LoadGrid("t_1221.013").rows, ToRows(run.grid("corr_temperature")));
}

TEST_F(RadiationCorrectionTest, BetweenRecomputationsOnlyTheTemperatureIsRenewed) {
  run.context.report_interval = 1;
  const auto module = Build({.interval = 3, .write_code = 2});
  module->RunTimeStep(kWinterNoon);
  const float kept = Factor(kSunny);

  run.messages.str("");
  temperature.Fill(-4);
  sunshine.Fill(1);
  // With an interval of 3 the first step computes, the next two reuse the factor and the fourth
  // computes again. Steps are counted, not hours, as the jump from 13 to 21 shows.
  for (const int hour : {21, 22}) {
    module->RunTimeStep({2001, 12, 21, hour});
    EXPECT_EQ(Factor(kSunny), kept);
    // The new sunshine of 1 raises the weight of the logarithm to 2 * 1, so the temperature
    // follows its inputs even while the factor is kept.
    EXPECT_FLOAT_EQ(Corrected(kSunny), -4 + 2 * std::log(kept));
    EXPECT_FLOAT_EQ(Corrected(kAverted), -4 - 2 * 1.6094);
    EXPECT_FALSE(exists(fmt::format("t_1221.0{}", hour)));
  }
  EXPECT_THAT(run.messages.str(), IsEmpty());

  module->RunTimeStep({2001, 12, 21, 23});
  // The sun is down at 23 h, so a factor of 0 proves that it was computed anew.
  EXPECT_EQ(Factor(kSunny), 0);
  EXPECT_EQ(run.messages.str(), "radiation_correction 21.12.2001 23. h (time of meteo data)\n");
}

TEST_F(RadiationCorrectionTest, PolarNightHasShadowsButNoRadiation) {
  run.context.location.latitude = 80;
  Build({})->RunTimeStep(kWinterNoon);
  EXPECT_THAT(ToRows(run.grid("radiation_correction"))[1], Each(0));
  // On an ordinary night, as in the first test of the module, Shadow is 0; where the sun stays
  // down all day it is 1. The temperature is left alone in both.
  EXPECT_EQ(run.grid("Shadow")[kLevel], 1);
  EXPECT_EQ(Corrected(kLevel), 10);
}

TEST_F(RadiationCorrectionTest, OnlySwitchOneHandsTheFactorOn) {
  EXPECT_EQ(Build({.on = 0}), nullptr);
  // With these switches the module still runs and corrects the temperature, but the getter returns
  // null, which its callers have to expect.
  for (const int on : {2, -1}) {
    const auto module = Build({.on = on});
    EXPECT_EQ(module->GetRadiationCorrectionGrid(), nullptr);
    module->RunTimeStep(kWinterNoon);
    EXPECT_FLOAT_EQ(Corrected(kAverted), 10 - 1.6094 * 2 * 0.5) << on;
  }
}

TEST_F(RadiationCorrectionTest, RefusesBadSettingsAndMissingGrids) {
  ExpectError([&] { Build({.sub_steps = 0}); }, 17, "found 0, expected 1 to 3600 sub-steps");
  ExpectError([&] { Build({.sub_steps = 2147483647}); }, 17, "found 2147483647");
  ExpectError([&] { Build({.spread = 1e30F}); }, 17, "found 1e+30");

  while (run.context.grids.FirstFreeEntry() < 498) run.AddGrid("filler", 0);
  // This Build and the next are alike but stop at different grids, so the first one leaves its
  // mark on the list and the order of the calls matters.
  ExpectError([&] { Build({}); }, 12, "kein freies Grid mehr fuer Tkorr,");
  ExpectError([&] { Build({}); }, 12, "kein freies Grid mehr,");
  ExpectError([&] { NightTemperatureCopy(run.context, 1440); }, 12, "mehr fuer Tnacht,");

  // The list is still full, so the missing input has to be noticed before room for new grids is
  // sought.
  Remove("slope_angle");
  ExpectError([&] { Build({}); }, 33, "slope_angle not found");
}

TEST_F(RadiationCorrectionTest, NightTemperatureIsACopyInStepsOfMoreThanHalfADay) {
  NightTemperatureCopy(run.context, 720).RunTimeStep();
  EXPECT_EQ(run.context.grids.FindGrid("temperature_night"), nullptr);

  NightTemperatureCopy night(run.context, 1440);
  // Changed after the constructor has run, so the copy must be made by RunTimeStep.
  temperature[kSunny] = 3;
  night.RunTimeStep();
  EXPECT_EQ(ToRows(run.grid("temperature_night")), ToRows(temperature));

  Remove("temperature");
  Remove("temperature_night");
  // With no temperature to copy, the step must pass without an error and leave no grid behind.
  NightTemperatureCopy(run.context, 1440).RunTimeStep();
  EXPECT_EQ(run.context.grids.FindGrid("temperature_night"), nullptr);
}

}  // namespace
}  // namespace zoravi::test
