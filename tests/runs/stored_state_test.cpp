#include <gmock/gmock.h>

#include <filesystem>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

using testing::HasSubstr;

Outcome WriteAndRun(const Catchment& catchment) {
  catchment.Write();
  return RunProgram();
}

TEST(StoredState, ASecondRunGoesOnWhereTheFirstEnded) {
  Catchment catchment({.step_minutes = 60, .first_day = {2003, 11, 10}, .days = 20});
  // The two stores that are not carried over.
  catchment.Set("soil_model", "method", 1);
  catchment.Set("soil_model", "k_ELS_QD", "0.01 0.01 0.01");
  catchment.SetWeather("precipitation", 1.5);
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  const auto whole = LoadSeries("out/runoff.txt");

  constexpr int kBreak = 15 * 24;
  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kBreak - 1]);
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  catchment.SetPeriod(catchment.dates[kBreak], catchment.dates.back());
  catchment.StartFromStoredState();
  const Outcome outcome = WriteAndRun(catchment);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

  // The stored deficits lack the last step's recharge and baseflow: a few per cent of m. The lake
  // cells of the third subbasin, stored with a deficit of 0, must not lower its mean.
  const auto second = LoadSeries("out/runoff.txt");
  ASSERT_EQ(second.size(), whole.size() - kBreak);
  for (std::size_t step = 0; step < second.size(); ++step) {
    for (int subbasin = 0; subbasin < 6; ++subbasin) {
      const double tolerance = 0.04;
      const double expected = whole[kBreak + step][subbasin];
      ASSERT_NEAR(second[step][subbasin], expected, tolerance * expected)
          << step << " " << subbasin;
    }
  }

  catchment.Set("soil_model", "m", "0.03 0.05 0.025");
  const Outcome changed = WriteAndRun(catchment);
  EXPECT_EQ(changed.exit_code, 71);
  EXPECT_THAT(changed.output, HasSubstr("error in storage file content reading m:"));
}

TEST(StoredState, AFileThatCannotBeWrittenCostsNoOtherOutput) {
  Catchment catchment({.days = 2});
  catchment.Set("soil_model", "state file", "missing/state.txt");
  const Outcome outcome = WriteAndRun(catchment);
  EXPECT_EQ(outcome.exit_code, 61);
  EXPECT_THAT(outcome.output, HasSubstr("missing/state.txt"));
  EXPECT_TRUE(std::filesystem::exists("out/peakflow.grd"));
  EXPECT_EQ(LoadSeries("out/runoff.txt").size(), 2);
}

}  // namespace
}  // namespace zoravi::test
