#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

constexpr ModelDate kFirstDay = {2005, 1, 1};
constexpr int kDays = 16;
constexpr float kDailyMean = 8;  // °C, 5 degrees over the base of the meadow

CatchmentOptions Steps(int step_minutes) {
  return {.step_minutes = step_minutes, .first_day = kFirstDay, .days = kDays};
}

/// Every cell a meadow whose second fixpoint comes with 42.5 degree days over 3 °C, and the sum of
/// degree days written at the end.
void GrowMeadowByDegreeDays(Catchment& catchment) {
  catchment.grids["landuse"] = catchment.UniformGrid(2);
  Catchment::Section& lines = catchment.sections.at("landuse_table");
  auto first = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("3 meadow"); });
  auto last = std::find(first, lines.end(), "}");
  first = lines.erase(first, last + 1);
  lines.insert(
      first,
      {"3 meadow { method = DynamicPhenology_3; RootDist = 1; TReduWet = 0.95;",
       "HReduDry = 3.45; DP1_t1_dorm = 1; DP1_T_Bf = 3; JDReset_TStart = 1;",
       "maxStartJDforDP1 = 150; JulDays = 1 200 366; ForcingThreshold = -1 42.5 -1;",
       "Albedo = 0.22 0.25 0.22; rsc = 90 55 90; LAI = 1 3.5 1;",
       "rs_interception = 10 10 10; rs_evaporation = 300 300 300;",
       "Z0 = 0.03 0.2 0.03; VCF = 0.8 0.95 0.8; RootDepth = 0.4 0.7 0.4;", "AltDep = 0 0 0; }"});
  catchment.Set("variable_grids", "count", 4);
  catchment.sections.at("variable_grids")
      .insert(catchment.sections.at("variable_grids").end(),
              {"out/forcing.grd SumOfForcingUnits1 0 0", "3", "0"});
  // The same value at every station gives it to every cell.
  catchment.Set("temperature", "method", 1);
  // Without it evapotranspiration changes the grid "temperature" itself, not a corrected copy.
  catchment.Set("radiation_correction", "on", 0);
}

/// The same daily mean at every station on every day; hourly records swing by ±6 °C about it,
/// with the peak at 15 h.
void SetTemperatureOverTheDay(Catchment& catchment, bool hourly) {
  for (std::size_t step = 0; step < catchment.dates.size(); ++step) {
    const int hour = catchment.dates[step].hour;
    const double swing = hourly ? 6 * std::cos(2 * std::numbers::pi * (hour - 15) / 24) : 0;
    catchment.weather["temperature"][step].assign(catchment.stations.size(),
                                                  kDailyMean + static_cast<float>(swing));
  }
}

void SwitchEvaporationOff(Catchment& catchment) {
  catchment.Set("evapotranspiration", "on", 0);
  catchment.Set("interception_model", "on", 0);  // it needs the potential evaporation
  catchment.Set("lake_model", "on", 0);          // the lakes need the real evaporation
}

struct Phenology {
  std::vector<float> degree_days;  // of the valid cells, at the end of the run
  std::vector<float> second_fixpoint_days;
};

Phenology RunAndReadPhenology() {
  EXPECT_EQ(RunProgram().exit_code, 0);
  Phenology phenology;
  for (const auto& row : LoadGrid("out/forcing.grd").rows) {
    for (const float value : row) {
      if (value != kNodata) phenology.degree_days.push_back(value);
    }
  }
  // The stack holds, for each cell, the forcing at the start of its interval and the day of each
  // fixpoint; its header ends with the number of the last layer.
  const std::string bytes = ReadText("MultipleStartTimes1_End");
  std::vector<float> words(bytes.size() / sizeof(float));
  std::memcpy(words.data(), bytes.data(), bytes.size());
  const auto layers = static_cast<std::size_t>(words.at(11)) + 1;
  for (std::size_t cell = 12; cell + layers <= words.size(); cell += layers) {
    if (words[cell + 1] != kNodata) phenology.second_fixpoint_days.push_back(words[cell + 2]);
  }
  return phenology;
}

// Day 1 ends with the reset of the sum, so days 2 to 10 bring 9 × 5 = 45 ≥ 42.5: the fixpoint is
// reached on day 10, and the sum after 16 days is 15 × 5.
TEST(Phenology, HourlyStepsCountTheDailyMeanWithAndWithoutEvaporation) {
  for (const bool evaporation : {true, false}) {
    SCOPED_TRACE(evaporation ? "with evaporation" : "without evaporation");
    Catchment catchment(Steps(60));
    GrowMeadowByDegreeDays(catchment);
    SetTemperatureOverTheDay(catchment, /*hourly=*/true);
    if (!evaporation) SwitchEvaporationOff(catchment);
    catchment.Write();
    const Phenology phenology = RunAndReadPhenology();
    ASSERT_FALSE(phenology.degree_days.empty());
    EXPECT_THAT(phenology.degree_days, testing::Each(testing::FloatNear(15 * 5, 1e-3)));
    EXPECT_THAT(phenology.second_fixpoint_days, testing::Each(10));
    EXPECT_EQ(phenology.second_fixpoint_days.size(), phenology.degree_days.size());
  }
}

// Daily steps book each day's forcing on the day before: the first step counts as day 0, and the
// reset of day 1 comes at the end of the second step. Days 3 to 11 bring 45, booked on day 10;
// after 16 days the sum is 14 × 5. The temperature of the daylight hours, which Penman-Monteith
// writes into the grid with daily steps, would reach the fixpoint sooner.
TEST(Phenology, DailyStepsCountTheInterpolatedTemperatureAndNotThatOfTheDaylight) {
  for (const bool evaporation : {true, false}) {
    SCOPED_TRACE(evaporation ? "with evaporation" : "without evaporation");
    Catchment catchment(Steps(1440));
    GrowMeadowByDegreeDays(catchment);
    SetTemperatureOverTheDay(catchment, /*hourly=*/false);
    if (!evaporation) SwitchEvaporationOff(catchment);
    catchment.Write();
    const Phenology phenology = RunAndReadPhenology();
    ASSERT_FALSE(phenology.degree_days.empty());
    EXPECT_THAT(phenology.degree_days, testing::Each(testing::FloatNear(14 * 5, 1e-3)));
    EXPECT_THAT(phenology.second_fixpoint_days, testing::Each(10));
  }
}

}  // namespace
}  // namespace zoravi::test
