#include "config/landuse/season.h"

#include <gmock/gmock.h>

#include <numeric>

#include "config/landuse/landuse_lookups.h"
#include "support/expect_error.h"
#include "support/landuse_texts.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;

float Lai(const LanduseTableEntry& entry, int day, const GrowingSite& site = {}) {
  return GetParameterAtJulianDay(entry, &Fixpoint::lai, day, site);
}

/// The days of the year on which a test of the season succeeds.
std::vector<int> DaysOf(int (Season::*test)() const, const LanduseTableEntry& entry,
                        const GrowingSite& site = {}) {
  std::vector<int> days;
  for (int day = 1; day <= 366; ++day) {
    if ((Season(entry, day, site).*test)() == day) days.push_back(day);
  }
  return days;
}

TEST(Season, DayOfTheYear) {
  EXPECT_EQ(JulianDayOfDate({2000, 3, 1}), 61);
  EXPECT_EQ(JulianDayOfDate({2000, 12, 31}), 366);
  EXPECT_EQ(JulianDayOfDate({2100, 3, 1}), 60);
  for (const int day : {32, -400, 2147483647}) {
    ExpectError([&] { JulianDayOfDate({2000, 12, day}); }, 150);
  }
}

TEST(Season, InterpolatesAcrossTheTurnOfTheYear) {
  const LanduseTableEntry entry = Landuse("");  // 0 on day 100, 1 on day 300
  EXPECT_FLOAT_EQ(Lai(entry, 150), 0.25F);
  EXPECT_FLOAT_EQ(Lai(entry, 300), 1);
  EXPECT_FLOAT_EQ(Lai(entry, 350), 1 - 50.F / 166);
  EXPECT_FLOAT_EQ(Lai(entry, 50), 50.F / 166);
  EXPECT_FLOAT_EQ(Lai(Landuse("JulDays = 180; LAI = 2;"), 300), 2);

  // The exact value (0.25 × 3 + 0.1 × 43) / 46 = 0.10978261 lies nearest to this float.
  EXPECT_EQ(Lai(Landuse("JulDays = 1 47; LAI = 0.1 0.25;"), 4), 0.109782606F);

  const LanduseTableEntry mown = Landuse("JulDays = 100 200 200 300;");
  EXPECT_FLOAT_EQ(Lai(mown, 200), 1);
  EXPECT_FLOAT_EQ(Lai(mown, 201), 2.01F);
}

TEST(Season, ElevationMovesTheFixpoints) {
  const LanduseTableEntry entry = Landuse("AltDep = 0.025 0.05;");
  EXPECT_EQ(Lai(entry, 125, {.elevation = 1400}), 0);
  EXPECT_EQ(Lai(entry, 99, {.elevation = 340}), 0);  // 1.5 days early count as one
  ExpectError([&] { Lai(entry, 50, {.elevation = 1800}); }, 152,
              "\n---ERROR--\naltitude correction resulted in a Julian day of 370 for fix point 2 "
              "(JD should be between 1 and 366)\n");
  ExpectError([&] { Lai(entry, 50, {.elevation = -1e30F}); }, 152);
}

TEST(Season, LeavesWaitForThePhenologicalStart) {
  const LanduseTableEntry entry = Landuse("JulDays = 10 -1 20 340;", "DynamicPhenology_1");
  EXPECT_EQ(Lai(entry, 200), 0);
  EXPECT_EQ(Lai(entry, 120, {.start_day = 120}), 0);
  EXPECT_FLOAT_EQ(Lai(entry, 125, {.start_day = 120}), 1.25F);
  EXPECT_FLOAT_EQ(Lai(entry, 240, {.start_day = 120}), 2.5F);
  ExpectError([&] { Lai(entry, 1, {.start_day = 350}); }, 152, "after TStart) resulted in a Jul");
  ExpectError([&] { Lai(entry, 1, {.start_day = -2}); }, 152, "at TStart) resulted in a Julian");
}

/// Days `first` to `last`.
std::vector<int> Days(int first, int last) {
  std::vector<int> days(last - first + 1);
  std::iota(days.begin(), days.end(), first);
  return days;
}

TEST(Season, PhenologicalStartCountsAsReachedUntilTheNextFixpoint) {
  const auto entry = [](int start, int stop) {
    return Landuse(fmt::format("JulDays = 10 -1 20 340; StartVegetationPeriodForBalance = {};"
                               "StopVegetationPeriodForBalance = {};",
                               start, stop),
                   "DynamicPhenology_1");
  };
  // Started on day 120, the fixpoints lie on days 10, 120, 140 and 340.
  EXPECT_THAT(DaysOf(&Season::VegetationStart, entry(2, 3), {.start_day = 120}), Days(120, 139));
  EXPECT_THAT(DaysOf(&Season::VegetationStop, entry(2, 3), {.start_day = 120}), ElementsAre(140));
  EXPECT_THAT(DaysOf(&Season::VegetationStop, entry(1, 2), {.start_day = 120}), Days(120, 139));
  EXPECT_THAT(DaysOf(&Season::VegetationStop, entry(1, 2)), ElementsAre());
  EXPECT_THAT(DaysOf(&Season::VegetationStart, entry(1, 2)), ElementsAre(10));
}

TEST(Season, DegreeDaysInterpolateByForcingOrByDays) {
  const LanduseTableEntry entry = Landuse(
      "JulDays = 1 150 200 366; ForcingThreshold = -1 100 300 -1; AltDep = 1 1 1 1;"
      "StartVegetationPeriodForBalance = 2; StopVegetationPeriodForBalance = 3;",
      "DynamicPhenology_3");
  const float spring[] = {100, 1, 120, -1, 366};
  const float autumn[] = {300, 1, 120, 123, 323};
  EXPECT_FLOAT_EQ(Lai(entry, 190, {.forcing_sum = 150, .start_times = spring}), 1.25F);
  EXPECT_FLOAT_EQ(Lai(entry, 173, {.forcing_sum = 900, .start_times = autumn}), 2.25F);
  EXPECT_FLOAT_EQ(Lai(entry, 343, {.forcing_sum = 900, .start_times = autumn}), 3.1F);
  EXPECT_FLOAT_EQ(Lai(entry, 175, {.elevation = 900}), 1.5F);
  EXPECT_THAT(DaysOf(&Season::VegetationStart, entry, {.start_times = autumn}),
              ElementsAre(120, 121, 122));
  // The stop holds from its fixpoint on day 123 on: the last fixpoint only continues its interval.
  std::vector<int> stopped(366 - 122);
  std::iota(stopped.begin(), stopped.end(), 123);
  EXPECT_THAT(DaysOf(&Season::VegetationStop, entry, {.start_times = autumn}),
              testing::ElementsAreArray(stopped));

  EXPECT_EQ(GetForcingThreshold(entry, 3), 300);
  EXPECT_EQ(GetForcingThreshold(Landuse(""), 1), -1);
  EXPECT_EQ(GetJulDay(entry, 5), -1);
  EXPECT_EQ(GetAltDep(entry, -1), 0);
}

TEST(Season, MonthlyResistancesHoldOnTheFifteenth) {
  const LanduseTableEntry entry = LanduseTable({std::string(kOneLineRow)}).entries.front();
  const auto at = [&](const ModelDate& date, LanduseParameter parameter = &Fixpoint::rsc) {
    return GetParameterAtDate(entry, parameter, date, {});
  };
  EXPECT_FLOAT_EQ(at({2001, 3, 14}), 47);
  EXPECT_FLOAT_EQ(at({2004, 3, 14}), 20 + 28.F * 28 / 29);
  EXPECT_FLOAT_EQ(at({2001, 3, 15}), 48);
  EXPECT_FLOAT_EQ(at({2001, 12, 31}), 120 - 110.F * 16 / 31);
  EXPECT_FLOAT_EQ(at({2001, 1, 1}), 120 - 110.F * 17 / 31);
  EXPECT_FLOAT_EQ(at({2001, 5, 10}, &Fixpoint::lai), 2);
  EXPECT_FLOAT_EQ(at({2001, 5, 10}, &Fixpoint::rs_evaporation), 200);
  ExpectError([&] { at({2001, 13, 1}); }, 154);
}

TEST(Season, VegetationPeriodStartsAndStopsOnFixpoints) {
  const auto period = [](int start, int stop) {
    return Landuse(
        fmt::format("JulDays = 32 100 200 300; StartVegetationPeriodForBalance = {};"
                    "StopVegetationPeriodForBalance = {};",
                    start, stop));
  };
  EXPECT_THAT(DaysOf(&Season::VegetationStart, period(2, 4)), ElementsAre(100, 200));
  EXPECT_THAT(DaysOf(&Season::VegetationStop, period(2, 4)), ElementsAre(300));
  EXPECT_THAT(DaysOf(&Season::VegetationStart, period(3, 1)), ElementsAre(200, 300));
  EXPECT_EQ(IsVegetationStopDayAtDate(period(3, 1), {2001, 2, 1}, {}), 32);
  EXPECT_EQ(IsVegetationStartDayAtDate(period(3, 1), {2001, 2, 1}, {}), -1);
  EXPECT_EQ(IsVegetationStartDayAtDate(period(0, 0), {2001, 2, 1}, {}), 0);
  EXPECT_EQ(IsVegetationStopDayAtDate(period(0, 0), {2001, 2, 1}, {}), 0);
}

}  // namespace
}  // namespace zoravi::test
