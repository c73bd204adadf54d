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

struct Split {
  const char* name;
  ModelDate first_day;
  bool glacier;
};

void PrintTo(const Split& split, std::ostream* out) { *out << split.name; }

class SplitRun : public testing::TestWithParam<Split> {};

// A run cut in two by its stored state goes on as the whole run does, in every season: in October
// the meadow's roots withdraw every day, and in winter and spring snow lies. The delayed baseflow,
// which no file keeps, is left out. What remains is the snow evaporation of the last step, which
// the stored snow still holds: under 1 % of the runoff over 20 days, and under 0.1 mm of deficit in
// the first step, where the deficit that the stored grid lacked was over a millimetre.
TEST_P(SplitRun, GoesOnAsTheWholeRun) {
  const Split& split = GetParam();
  Catchment catchment({.first_day = split.first_day, .days = 40});
  catchment.Set("soil_model", "method", 1);
  if (!split.glacier) catchment.grids.erase("ice_firn");
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  const auto whole = LoadSeries("out/runoff.txt");
  const auto whole_deficit = LoadSeries("out/sd.txt");

  constexpr int kBreak = 20;
  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kBreak - 1]);
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  catchment.SetPeriod(catchment.dates[kBreak], catchment.dates.back());
  catchment.StartFromStoredState();
  const Outcome outcome = WriteAndRun(catchment);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

  const auto second = LoadSeries("out/runoff.txt");
  const auto deficit = LoadSeries("out/sd.txt");
  ASSERT_EQ(second.size(), whole.size() - kBreak);
  for (int subbasin = 0; subbasin < 6; ++subbasin) {
    SCOPED_TRACE(subbasin);
    EXPECT_NEAR(deficit.front()[subbasin], whole_deficit[kBreak][subbasin], 0.1);
    double whole_sum = 0, second_sum = 0;
    for (std::size_t step = 0; step < second.size(); ++step) {
      whole_sum += whole[kBreak + step][subbasin];
      second_sum += second[step][subbasin];
    }
    EXPECT_NEAR(second_sum, whole_sum, 1e-2 * whole_sum);
  }
}

INSTANTIATE_TEST_SUITE_P(Seasons, SplitRun,
                         testing::Values(Split{"Winter", {2003, 1, 1}, true},
                                         Split{"Spring", {2003, 4, 1}, true},
                                         Split{"Summer", {2003, 7, 1}, false},
                                         Split{"Autumn", {2003, 10, 1}, true},
                                         Split{"WinterWithoutGlacier", {2003, 1, 1}, false}),
                         testing::PrintToStringParamName());

TEST(StoredState, ARunWithOtherParametersIsRefused) {
  Catchment catchment({.days = 4});
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  catchment.StartFromStoredState();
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
