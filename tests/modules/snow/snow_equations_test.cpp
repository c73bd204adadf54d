/*
 * Checks the snow and glacier formulas one at a time, without grids, a control file or a model:
 * parameters and a state go straight into a function, and the result is compared with values
 * worked out by hand. MeltAndDrain and MeltGlacier change the SnowPack they are given, so their
 * tests look at both the pack left behind and the outflow returned. One parameter set is shared by
 * the snow tests, which copy it before changing a value.
 */
#include <gtest/gtest.h>

#include "modules/snow/glacier_melt.h"
#include "modules/snow/melt_methods.h"
#include "modules/snow/snow_pack.h"

namespace zoravi::test {
namespace {

constexpr SnowPackParameters kSnow{.transition = 1,
                                   .rain_temperature = 0.5F,
                                   .melt_temperature = 0,
                                   .water_holding_share = 0.15F,
                                   .old_snow_albedo = 0.4F,
                                   .fresh_snow_albedo = 0.9F};

TEST(SnowPack, SnowShareFallsAcrossTheTransition) {
  EXPECT_EQ(SnowShare(kSnow, -0.5F), 1);
  // Between 0.5 - 1 and 0.5 + 1 °C the share falls linearly: (1.5 - 1) / (2 * 1) = 0.25.
  EXPECT_EQ(SnowShare(kSnow, 1), 0.25F);
  EXPECT_EQ(SnowShare(kSnow, 1.5F), 0);

  SnowPackParameters sharp = kSnow;
  // A transition of zero leaves no range to divide by, so the share becomes a plain threshold, and
  // 0.5 °C itself still counts as snow.
  sharp.transition = 0;
  EXPECT_EQ(SnowShare(sharp, 0.5F), 1);
  EXPECT_EQ(SnowShare(sharp, 0.51F), 0);
}

TEST(SnowPack, MeltsFractionsOfAMillimetreButNeitherMoreThanThereIsNorLessThanNothing) {
  struct Case {
    SnowPack before;
    float potential;
    SnowPack after;
    SnowOutflow outflow;
  };
  // Melt turns solid into liquid, then the pack keeps at most 0.15 of the remaining solid as
  // water. First case: 9.1 mm solid and 1.9 mm liquid, of which 0.15 * 9.1 = 1.365 stay and 0.535
  // leave. In the last case nothing melts, so the 0.5 mm that drain are missing from the outflow
  // with melt.
  for (const Case& c :
       {Case{{10, 1}, 0.9F, {9.1F, 1.365F}, {0.535F, 0.535F}},
        Case{{10, 0}, 0.2F, {9.8F, 0.2F}, {0, 0}}, Case{{3.7F, 0.3F}, 5, {0, 0}, {4, 4}},
        Case{{10, 2}, -3, {10, 1.5F}, {0.5F, 0}}}) {
    SCOPED_TRACE(c.potential);
    SnowPack pack = c.before;
    const SnowOutflow outflow = MeltAndDrain(kSnow, c.potential, pack);
    EXPECT_NEAR(pack.solid, c.after.solid, 1e-6);
    EXPECT_NEAR(pack.liquid, c.after.liquid, 1e-6);
    EXPECT_NEAR(outflow.total, c.outflow.total, 1e-6);
    EXPECT_NEAR(outflow.with_melt, c.outflow.with_melt, 1e-6);
  }
}

// Why a negative liquid water capacity is refused: the pack would owe water, and let more flow out
// than it holds. Here 12 mm leave a pack of 2 mm liquid water that melts nothing.
TEST(SnowPack, ANegativeCapacityDrainsWaterThatThePackDoesNotHold) {
  SnowPackParameters snow = kSnow;
  snow.water_holding_share = -0.1F;
  SnowPack pack{100, 2};
  const SnowOutflow outflow = MeltAndDrain(snow, 0, pack);
  // The capacity is -0.1 * 100 = -10 mm, and all water above it leaves: 2 - (-10) = 12.
  EXPECT_FLOAT_EQ(pack.liquid, -10);
  EXPECT_FLOAT_EQ(outflow.total, 12);
}

TEST(SnowPack, AlbedoDecaysWithAge) {
  EXPECT_FLOAT_EQ(SnowAlbedo(kSnow, 0, 0), 0.9F);
  // The decay is exp(-0.12 * 10) here and exp(-0.05 * 10) in the next check: the second argument
  // selects the rate, the third is the age in days.
  EXPECT_NEAR(SnowAlbedo(kSnow, 0, 10), 0.4 + 0.5 * 0.3011942, 1e-6);
  EXPECT_NEAR(SnowAlbedo(kSnow, 0.1F, 10), 0.4 + 0.5 * 0.6065307, 1e-6);
}

// In single precision 0.95 - 0.4 rounds, and fresh snow would come out a step below 0.95.
TEST(SnowPack, FreshSnowHasExactlyTheAlbedoOfFreshSnow) {
  SnowPackParameters snow = kSnow;
  snow.fresh_snow_albedo = 0.95F;
  EXPECT_EQ(SnowAlbedo(snow, 0, 0), 0.95F);
  snow.old_snow_albedo = 0.35F;
  EXPECT_EQ(SnowAlbedo(snow, 0, 0), 0.95F);
}

TEST(SeasonalFactor, CountsEveryMonthAsLongAsTheCurrentOne) {
  const SeasonalFactor factor{1, 5};
  EXPECT_FLOAT_EQ(factor.At({2004, 3, 18, 24}), 3);
  // March 18 is day 2 * 31 + 18 = 80. December 31 is day 11 * 31 + 31 = 372, hence 292 days later.
  // February 29 is day 28 + 29 = 57, hence -23: even in a leap year the month counts 28 days.
  EXPECT_NEAR(factor.At({2004, 12, 31, 24}), 3 + 2 * std::sin(292 * 0.017214205), 1e-5);
  EXPECT_NEAR(factor.At({2004, 2, 29, 24}), 3 + 2 * std::sin(-23 * 0.017214205), 1e-5);
}

TEST(MeltMethods, MatchHandCalculations) {
  struct Case {
    int method;
    float precipitation;
    double melt_per_day;
  };
  // Over ice, air of 4 °C is saturated at 8.45051 hPa.
  for (const Case& c :
       {Case{1, 2, 3 * 2.5}, Case{2, 2, 3 * 3}, Case{3, 0.1F, 3 * 1.25 * 4},
        Case{4, 0, 3 * 1.25 * 4}, Case{3, 2, 4.8 + 12 + 3 * (8.45051 - 6.11) / 0.662 + 0.1 * 24},
        Case{4, 2, 4.8 + 12 + 3 * (5 - 6.11) / 0.662 + 0.1 * 24}}) {
    const MeltParameters melt{.method = static_cast<MeltMethod>(c.method),
                              .refreezing_share = 1,
                              .degree_day_factor = 2.5F,
                              .calm_factor = 2,
                              .wind_factor = 0.5F,
                              .seasonal_factor = {}};
    // The wind function is 2 + 0.5 * 2 = 3, and half of the radiation factor counts: 0.5 + 0.5 *
    // 1.5 = 1.25.
    const MeltWeather weather{.temperature = 4,
                              .precipitation = c.precipitation,
                              .wind_speed = 2,
                              .vapor_pressure = 5,
                              .radiation_factor = 1.5F};
    // The last argument, 3, is the warmth that drives the dry formulas. Rain on snow uses the
    // air's 4 °C instead: 1.2 * 4 + 3 * 4, the vapour term, and 0.0125 * 2 * 4 = 0.1 mm per step.
    // Method 3 assumes saturated air there, method 4 takes the given 5 hPa.
    EXPECT_NEAR(PotentialMelt(melt, {.steps_per_day = 24, .seasonal_factor = 4}, weather, 3),
                c.melt_per_day / 24, 1e-5)
        << "method " << c.method << ", precipitation " << c.precipitation;
  }
  // Rain on snow begins above 2.4 mm a day.
  EXPECT_FALSE(IsRainOnSnow({.steps_per_day = 24, .seasonal_factor = 0}, 0.1F));
  // 0.1001 * 24 = 2.4024 mm a day, just over the limit.
  EXPECT_TRUE(IsRainOnSnow({.steps_per_day = 24, .seasonal_factor = 0}, 0.1001F));
  EXPECT_FALSE(IsRainOnSnow({.steps_per_day = 1, .seasonal_factor = 0}, 2.4F));
}

TEST(GlacierMelt, SnowMeltsFirstAndABareSurfaceKeepsNoWater) {
  struct Case {
    const char* name;
    bool is_firn;
    float temperature;
    SnowPack before;
    SnowPack after;
    GlacierOutflow outflow;
  };
  const BySurface<MeltIndex> index{.ice = {9, 24}, .firn = {6, 24}, .snow = {3, 24}};
  for (const Case& c : {
           Case{"bare ice", false, 2, {0, 3}, {0, 0}, {.snow = {3, 0}, .ice = 0.75F}},
           Case{"bare firn", true, 2, {0, 3}, {0, 0}, {.firn = 3.5F}},
           Case{"cold bare ice", false, -2, {0, 3}, {0, 0}, {.snow = {3, 0}}},
           Case{"cold bare firn", true, -2, {0, 3}, {0, 0}, {.firn = 3}},
           Case{"last snow on ice", false, 8, {0.5F, 1}, {0, 0}, {.snow = {1.5F, 1.5F}}},
           Case{"snow on firn", true, 8, {11, 1}, {10, 1.5F}, {.firn = 0.5F}},
           Case{"cold snow", false, 0, {10, 4}, {10, 4}, {}},
       }) {
    SCOPED_TRACE(c.name);
    SnowPack pack = c.before;
    // A degree above melting yields 9, 6 or 3 mm a day, so bare ice at 2 °C loses 9 * 2 / 24 =
    // 0.75 mm. Under the last snow the ice stays untouched, although 8 * 3 / 24 = 1 mm could melt
    // and only 0.5 mm is there.
    const GlacierOutflow outflow = MeltGlacier(kSnow, index, c.is_firn, c.temperature, 0, pack);
    EXPECT_FLOAT_EQ(pack.solid, c.after.solid);
    EXPECT_FLOAT_EQ(pack.liquid, c.after.liquid);
    EXPECT_FLOAT_EQ(outflow.snow.total, c.outflow.snow.total);
    EXPECT_FLOAT_EQ(outflow.snow.with_melt, c.outflow.snow.with_melt);
    EXPECT_FLOAT_EQ(outflow.firn, c.outflow.firn);
    EXPECT_FLOAT_EQ(outflow.ice, c.outflow.ice);
  }
  // Strongly negative radiation would give 5 * (2.4 / 24 - 1) = -4.5; melt must not fall below
  // zero.
  EXPECT_EQ((MeltIndex{2.4F, 24, 0.01F, true}.Melt(5, -100)), 0);
}

TEST(GlacierMelt, TheTemperatureIndexDividesTheDailyMeltBySteps) {
  // 5 K times 8 mm per K and day is exactly 40 mm a day; a factor per step would round first.
  EXPECT_EQ((MeltIndex{8, 24}.Melt(5, 0)), 40.F / 24);
  // 7 * 2.5 is exact in binary, so the division is the only rounding and exact equality can be
  // demanded.
  EXPECT_EQ((MeltIndex{7, 24}.Melt(2.5F, 0)), 17.5F / 24);
}

}  // namespace
}  // namespace zoravi::test
