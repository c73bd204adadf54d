#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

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
  int soil_method = 1;  // 2 adds the store of the delayed baseflow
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

/// The outflow of the delayed baseflow of every subbasin that the storage content file keeps.
std::vector<double> StoredDelayedBaseflow() {
  const std::string text = ReadText("out/state.txt");
  const std::size_t start = text.find("[delayed_baseflow]");
  if (start == std::string::npos) return {};
  std::istringstream section(text.substr(start));
  std::string heading;
  int count = 0;
  section >> heading >> count;
  section.ignore(1000, '\n');
  std::vector<double> outflows(count);
  for (double& outflow : outflows) {
    int code = 0;
    section >> code >> outflow;
    section.ignore(1000, '\n');
  }
  return outflows;
}

/// The outflows of the glacier's three storages that the storage content file keeps: Qice, Qfirn
/// and Qsnow of subbasin 70.
std::vector<double> StoredGlacierOutflows() {
  const std::string text = ReadText("out/state.txt");
  std::istringstream section(text.substr(text.find("[glacier_storages]")));
  std::string heading;
  int count = 0;
  int code = 0;
  std::vector<double> outflows(3);
  section >> heading >> count;
  section.ignore(1000, '\n');
  section >> code >> outflows[0] >> outflows[1] >> outflows[2];
  EXPECT_EQ(count, 1);
  EXPECT_EQ(code, Catchment::kGlacier);
  return outflows;
}

// A run cut in two by its stored state goes on as the whole run does, in every season: in October
// the meadow's roots withdraw every day, and in winter and spring snow lies and evaporates. Before
// the stored state was that of the end of the step, the deficit was more than a millimetre off and
// the runoff a per cent; before the glacier's storages were kept, its own outlet gave 0.039 in
// place of 0.007 mm on the first day after a split in winter; and before the delayed baseflow was
// kept, it started from its table row, and the outlet lost 0.3 to 1.6 % on the first day. What
// remains comes from the six digits of the statistics files and of the flow-time zones in the
// stored file.
TEST_P(SplitRun, GoesOnAsTheWholeRun) {
  const Split& split = GetParam();
  const int days = split.step_minutes == 1440 ? 40 : 8;
  Catchment catchment(
      {.step_minutes = split.step_minutes, .first_day = split.first_day, .days = days});
  catchment.Set("soil_model", "method", split.soil_method);
  if (!split.glacier) catchment.grids.erase("ice_firn");
  const int kBreak = static_cast<int>(catchment.dates.size() / 2);
  constexpr const char* kStores[] = {"sd", "snow_storage", "si", "suz", "sif"};
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  std::vector<std::vector<Column>> whole;
  const std::vector<double> first_runoff = LoadSeries("out/runoff.txt")[kBreak];
  const std::vector<double> first_discharge = LoadSeries("out/discharge.txt")[kBreak];
  const std::vector<double> delayed_baseflow = StoredDelayedBaseflow();
  ASSERT_EQ(delayed_baseflow.size(), split.soil_method == 2 ? 7 : 0);
  for (int subbasin = 0; subbasin < 7; ++subbasin) {
    whole.push_back({Summed("runoff", subbasin, kBreak), Summed("discharge", subbasin, kBreak)});
    for (const char* store : kStores) whole.back().push_back(Summed(store, subbasin));
  }
  const double first_deficit = LoadSeries("out/sd.txt")[kBreak][0];
  constexpr int kGlacierColumn = 6;
  const auto glacier_runoff = [&] { return LoadSeries("out/glacier_runoff.txt"); };
  double first_glacier_runoff = 0;
  double first_glacier_discharge = 0;
  Column glacier_runoff_after{};
  Column glacier_discharge_after{};
  std::vector<double> glacier_storages;
  if (split.glacier) {
    first_glacier_runoff = glacier_runoff()[kBreak][kGlacierColumn];
    first_glacier_discharge = LoadSeries("out/discharge.txt")[kBreak][kGlacierColumn];
    glacier_runoff_after = Summed("glacier_runoff", kGlacierColumn, kBreak);
    glacier_discharge_after = Summed("discharge", kGlacierColumn, kBreak);
    glacier_storages = StoredGlacierOutflows();
  }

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
    // The first step after the split, and then the rest.
    EXPECT_NEAR(LoadSeries("out/runoff.txt").front()[subbasin], first_runoff[subbasin],
                1e-5 * first_runoff[subbasin] + 1e-6);
    EXPECT_NEAR(LoadSeries("out/discharge.txt").front()[subbasin], first_discharge[subbasin],
                1e-5 * first_discharge[subbasin] + 1e-6);
    EXPECT_NEAR(Summed("runoff", subbasin).sum, expected[0].sum, 1e-4 * expected[0].sum);
    EXPECT_NEAR(Summed("discharge", subbasin).sum, expected[1].sum, 1e-4 * expected[1].sum);
    // The water that is left at the end: what the second run made is what the whole run made.
    for (std::size_t store = 0; store < std::size(kStores); ++store) {
      EXPECT_NEAR(Summed(kStores[store], subbasin).last, expected[2 + store].last, 1e-3)
          << kStores[store];
    }
  }
  // The store of the delayed baseflow ends where the whole run's ends.
  const std::vector<double> delayed_at_end = StoredDelayedBaseflow();
  ASSERT_EQ(delayed_at_end.size(), delayed_baseflow.size());
  for (std::size_t subbasin = 0; subbasin < delayed_at_end.size(); ++subbasin) {
    EXPECT_NEAR(delayed_at_end[subbasin], delayed_baseflow[subbasin],
                1e-6 * delayed_baseflow[subbasin])
        << "subbasin " << subbasin;
  }
  if (!split.glacier) return;
  // The glacier's own outlet: its first step goes on from the storages of the run before, and what
  // leaves the glacier after the split and what it holds at the end are those of the whole run.
  EXPECT_NEAR(glacier_runoff().front()[kGlacierColumn], first_glacier_runoff,
              1e-4 + 1e-4 * first_glacier_runoff);
  EXPECT_NEAR(LoadSeries("out/discharge.txt").front()[kGlacierColumn], first_glacier_discharge,
              1e-4 * first_glacier_discharge + 1e-6);
  EXPECT_NEAR(Summed("glacier_runoff", kGlacierColumn).sum, glacier_runoff_after.sum,
              1e-4 * glacier_runoff_after.sum + 1e-4);
  EXPECT_NEAR(Summed("discharge", kGlacierColumn).sum, glacier_discharge_after.sum,
              1e-4 * glacier_discharge_after.sum);
  const std::vector<double> storages = StoredGlacierOutflows();
  for (std::size_t storage = 0; storage < storages.size(); ++storage) {
    EXPECT_NEAR(storages[storage], glacier_storages[storage], 1e-6 * glacier_storages[storage])
        << "storage " << storage;
  }
}

INSTANTIATE_TEST_SUITE_P(Seasons, SplitRun,
                         testing::Values(Split{"Winter", {2003, 1, 1}, true},
                                         Split{"Spring", {2003, 4, 1}, true},
                                         Split{"Summer", {2003, 7, 1}, false},
                                         Split{"SummerWithGlacier", {2003, 7, 1}, true},
                                         Split{"Autumn", {2003, 10, 1}, true},
                                         Split{"WinterWithoutGlacier", {2003, 1, 1}, false},
                                         Split{"HourlyInAutumn", {2003, 10, 10}, true, 60},
                                         Split{"DelayedInWinter", {2003, 1, 1}, true, 1440, 2},
                                         Split{"DelayedInSpring", {2003, 4, 1}, false, 1440, 2},
                                         Split{"DelayedInSummer", {2003, 7, 1}, true, 1440, 2},
                                         Split{"DelayedInAutumn", {2003, 10, 1}, false, 1440, 2},
                                         Split{"DelayedHourly", {2003, 10, 10}, true, 60, 2}),
                         testing::PrintToStringParamName());

struct StoredSection {
  const char* name;
  std::string_view stored;  // the line of the section that a test changes
  std::string_view changed;
  int exit_code;
  const char* output;
};

void PrintTo(const StoredSection& section, std::ostream* out) { *out << section.name; }

class SectionBehindSoil : public testing::TestWithParam<StoredSection> {};

// A file of an earlier release has neither the glaciers' section nor the delayed baseflow's: the
// glacier starts from the outflows of its section in the control file, and the delayed baseflow
// from its table row, as they did. A section of other subbasins would feed them water of another.
TEST_P(SectionBehindSoil, IsTakenWhereItBelongsToTheRun) {
  const StoredSection& section = GetParam();
  Catchment catchment({.days = 4});
  ASSERT_EQ(WriteAndRun(catchment).exit_code, 0);
  std::string text = ReadText("out/state.txt");
  const std::size_t line = text.find(section.stored);
  ASSERT_NE(line, std::string::npos);
  text.replace(line, section.stored.size(), section.changed);
  WriteText("out/state.txt", text);
  catchment.StartFromStoredState();
  const Outcome outcome = WriteAndRun(catchment);
  EXPECT_EQ(outcome.exit_code, section.exit_code) << outcome.output;
  EXPECT_THAT(outcome.output, HasSubstr(section.output));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SectionBehindSoil,
    testing::Values(
        StoredSection{"Absent", "[glacier_storages]", "", 0,
                      "no section [glacier_storages] in out/state.txt: the glaciers start from "
                      "the outflows of [ice_firn]\n"},
        StoredSection{"OfMoreGlaciers", "1 (number of glacier subbasins)",
                      "2 (number of glacier subbasins)", 71,
                      "error in storage file content reading number of glacier subbasins:\n"
                      "value in actual control is:   1\nbut value in storage file is: 2\n"},
        StoredSection{"OfAnotherSubbasin", "\n70 ", "\n71 ", 71,
                      "error in storage file content reading glacier subbasin code:\n"
                      "value in actual control is:   70\nbut value in storage file is: 71\n"},
        StoredSection{"WithoutDelayedBaseflow", "[delayed_baseflow]", "", 0,
                      "no section [delayed_baseflow] in out/state.txt: the delayed baseflow "
                      "starts from QBBini\n"},
        StoredSection{"OfFewerSubbasinsWithDelayedBaseflow", "7 (number of subbasins)",
                      "6 (number of subbasins)", 71,
                      "error in storage file content reading number of subbasins of QBB:\n"
                      "value in actual control is:   7\nbut value in storage file is: 6\n"},
        StoredSection{"OfADelayedBaseflowOfAnotherSubbasin", "(number of subbasins)\n10 ",
                      "(number of subbasins)\n11 ", 71,
                      "error in storage file content reading subbasin code of QBB:\n"
                      "value in actual control is:   10\nbut value in storage file is: 11\n"}),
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
