#include "config/landuse/phenology.h"

#include <gmock/gmock.h>

#include <cmath>

#include "support/landuse_texts.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;

class PhenologyTest : public testing::Test {
 protected:
  void Advance(int first_day, int last_day, float temperature) {
    for (int day = first_day; day <= last_day; ++day) {
      AdvancePhenology(entry, {day, temperature}, {forcing, start, chilling, threshold, times});
    }
  }

  LanduseTableEntry entry;
  float forcing = 0;
  float start = -1;
  float chilling = 0;
  float threshold = 0;
  float times[5] = {};
};

TEST_F(PhenologyTest, Rates) {
  EXPECT_NEAR(ForcingRate(23.4F, 5), 14.2, 1e-5);
  EXPECT_EQ(ForcingRate(5, 5), 0);
  entry = Landuse("JulDays = 10 -1 20;", "DynamicPhenology_2");
  const float cases[][2] = {{-4, 0}, {0, 0.4928F}, {3.5, 1}, {7.75, 0.5}, {12, 0}, {20, 0}};
  for (const auto& c : cases) EXPECT_NEAR(ChillingRate(entry.phenology, c[0]), c[1], 1e-4);
}

TEST_F(PhenologyTest, ForcingBringsTheStartUntilTheReset) {
  entry = Landuse("JulDays = 10 -1 20; StressFactorDynPhen = 0.5;", "DynamicPhenology_1");
  Advance(2, 365, 18.4F);  // 7.1 a day from day 60
  EXPECT_EQ(start, 64);
  EXPECT_NEAR(forcing, 35.5, 1e-4);
  Advance(1, 1, 18.4F);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(forcing, 0);
}

TEST_F(PhenologyTest, ChillingSetsTheForcingThatIsNeeded) {
  entry = Landuse("JulDays = 10 -1 20;", "DynamicPhenology_2");
  chilling = 77;
  Advance(300, 365, 3.5);
  Advance(1, 55, 3.5);
  EXPECT_EQ(chilling, 61 + 49);
  EXPECT_FLOAT_EQ(threshold, 100 * std::exp(-1.1F));  // 33.3
  Advance(56, 70, 23.4F);
  EXPECT_EQ(start, 58);
}

TEST_F(PhenologyTest, DegreeDaysReachAFixpointOnItsDayAtTheLatest) {
  entry =
      Landuse("JulDays = 1 150 200 366; ForcingThreshold = -1 100 5000 -1; AltDep = 0 .5 0 -.5;",
              "DynamicPhenology_3");
  SetStartTimes(entry, 160, 420, times);
  EXPECT_THAT(times, ElementsAre(100, 1, 160, -1, 356));

  Advance(1, 1, 10);
  EXPECT_THAT(times, ElementsAre(0, 1, -1, -1, 366));
  Advance(2, 199, 10);
  EXPECT_THAT(times, ElementsAre(100, 1, 11, -1, 366));
  Advance(200, 366, -5);
  EXPECT_THAT(times, ElementsAre(5000, 1, 11, 200, 366));
  EXPECT_EQ(forcing, 1980);
}

}  // namespace
}  // namespace zoravi::test
