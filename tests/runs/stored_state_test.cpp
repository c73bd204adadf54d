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
  int step_minutes = 1440;
};

void PrintTo(const Split& split, std::ostream* out) { *out << split.name; }

class SplitRun : public testing::TestWithParam<Split> {};

/// The sum of a subbasin's values in a statistics file, from a step on, and its last value.
struct Column {
  double sum = 0;
  double last = 0;
};

Column Summed(const std::string& name, int subbasin, std::size_t first_step = 0) {
  Column column;
  const auto series = LoadSeries("out/" + name + ".txt");
  for (std::size_t step = first_step; step < series.size(); ++step) {
    column.sum += series[step][subbasin];
  }
  column.last = series.back()[subbasin];
  return column;
}

// A run cut in two by its stored state goes on as the whole run does, in every season: in October
// the meadow's roots withdraw every day, and in winter and spring snow lies and evaporates. The
// delayed baseflow, which no file keeps, is left out, and so is the glacier, whose runoff does not
// reach these subbasins but through the river. Before the stored state was that of the end of the
// step, the deficit was more than a millimetre off and the runoff a per cent; what remains comes
// from the six digits of the statistics files and of the flow-time zones in the stored file.
TEST_P(SplitRun, GoesOnAsTheWholeRun) {
  const Split& split = GetParam();
  const int days = split.step_minutes == 1440 ? 40 : 8;
  Catchment catchment(
      {.step_minutes = split.step_minutes, .first_day = split.first_day, .days = days});
  catchment.Set("soil_model", "method", 1);
  if (!split.glacier) catchment.grids.erase("ice_firn");
  const int kBreak = static_cast<int>(catchment.dates.size() / 2);
  constexpr const char* kStores[] = {"sd", "snow_storage", "si", "suz", "sif"};
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  std::vector<std::vector<Column>> whole;
  for (int subbasin = 0; subbasin < 7; ++subbasin) {
    whole.push_back({Summed("runoff", subbasin, kBreak), Summed("discharge", subbasin, kBreak)});
    for (const char* store : kStores) whole.back().push_back(Summed(store, subbasin));
  }
  const double first_deficit = LoadSeries("out/sd.txt")[kBreak][0];

  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kBreak - 1]);
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  catchment.SetPeriod(catchment.dates[kBreak], catchment.dates.back());
  catchment.StartFromStoredState();
  const Outcome outcome = WriteAndRun(catchment);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

  EXPECT_NEAR(LoadSeries("out/sd.txt").front()[0], first_deficit, 1e-4);
  for (int subbasin = 0; subbasin < 6; ++subbasin) {
    SCOPED_TRACE(subbasin);
    const std::vector<Column>& expected = whole[subbasin];
    EXPECT_NEAR(Summed("runoff", subbasin).sum, expected[0].sum, 1e-4 * expected[0].sum);
    // All but 20 and 40 lie below the glacier.
    if (!split.glacier || subbasin == 1 || subbasin == 3) {
      EXPECT_NEAR(Summed("discharge", subbasin).sum, expected[1].sum, 1e-4 * expected[1].sum);
    }
    // The water that is left at the end: what the second run made is what the whole run made.
    for (std::size_t store = 0; store < std::size(kStores); ++store) {
      EXPECT_NEAR(Summed(kStores[store], subbasin).last, expected[2 + store].last, 1e-3)
          << kStores[store];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seasons, SplitRun,
                         testing::Values(Split{"Winter", {2003, 1, 1}, true},
                                         Split{"Spring", {2003, 4, 1}, true},
                                         Split{"Summer", {2003, 7, 1}, false},
                                         Split{"SummerWithGlacier", {2003, 7, 1}, true},
                                         Split{"Autumn", {2003, 10, 1}, true},
                                         Split{"WinterWithoutGlacier", {2003, 1, 1}, false},
                                         Split{"HourlyInAutumn", {2003, 10, 10}, true, 60}),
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
