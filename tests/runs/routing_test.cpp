/*
 * Runs the whole program on a generated catchment and checks the routed discharge, the reservoir
 * balance, the scores and the stored state through the files it leaves in out/. A test changes the
 * catchment in memory, and nothing of that reaches the program until the catchment is written.
 * Later runs in a test replace the outputs of earlier ones, so a series needed for comparison is
 * read into memory before the next run.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <numeric>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

using testing::HasSubstr;

// Column k of out/runoff.txt belongs to entry k here, so the order matters as much as the codes.
const std::vector<int> kSubbasins{10, 20, 30, 40, 50, 60, 70};  // as the files list them
constexpr int kOutletColumn = 5;

// A failed assertion leaves only this function; the calling test goes on and may then read missing
// or stale outputs.
void RunModel(const Catchment& catchment) {
  catchment.Write();
  const Outcome outcome = RunProgram();
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
}

std::vector<float> OutletDischarge() {
  std::vector<float> discharge;
  for (const auto& row : LoadSeries("out/discharge.txt")) {
    discharge.push_back(static_cast<float>(row.at(kOutletColumn)));
  }
  return discharge;
}

/// Adds what the catchment lacks: an inflow from a file, and the other three kinds of abstraction.
void AddElements(Catchment& catchment) {
  const std::string channel = "(=0.3 =0.8 =8 =60 =1.2 =28 =14 =0.02 =3000 =30)";
  WriteText("in/canal.txt", catchment.DatedTable(Rows(catchment.dates.size(), {20, 1.5F})));
  Catchment::Section& lines = catchment.sections["routing_model"];
  // Abstraction 4 takes 3 m³/s by its rule and ZL 4 brings them back, so they cancel out in the
  // steady balance. The 2.5 m³/s of abstraction 6 leave for good.
  lines.insert(
      lines.begin() + catchment.LineOf("routing_model", "transfer"),
      {"ZL 3 (mode = extern in/canal.txt 1 5 ) " + channel, "AL 4 (mode = intern_with_rule)",
       "AL 5 (mode = from_file input_file = in/canal.txt column = 1 output_file = f.txt)"});
  // The position is looked up again because the insertion above has shifted the lines and may have
  // moved the vector's storage.
  lines.insert(lines.begin() + catchment.LineOf("routing_model", "lake"),
               "AL 6 (mode = extern_with_rule out/from_lake.txt)");
  lines.push_back("ZL 4 (mode = intern ) " + channel);
  catchment.sections["abstraction_rule_abstraction_4"] = {"1", "0 3", "TargetCap = 999"};
  catchment.sections["abstraction_rule_abstraction_6"] = {"1", "0 2.5"};
}

/// Makes the lake a plain reservoir, with a second one above it.
void DamInsteadOfLake(Catchment& catchment) {
  catchment.Set("lake_model", 1, 0);
  Catchment::Section& lines = catchment.sections["routing_model"];
  // One line above the lake stands abstraction 6, so the new reservoir lands above both. This
  // relies on AddElements having run first.
  lines.insert(lines.begin() + catchment.LineOf("routing_model", "lake") - 1,
               "SP 2 (file = out/reservoir2.txt V0 = 0 C0 = 0)");
  catchment.sections["abstraction_rule_reservoir_2"] = {"2", "0 0", "2e7 100"};
}

TEST(RoutingRun, SteadyInputLeavesAtTheOutletLessWhatIsAbstracted) {
  for (const auto& [step_minutes, lake] : {std::pair{1440, true}, {1440, false}, {180, true}}) {
    SCOPED_TRACE(fmt::format("{} minutes, lake {}", step_minutes, lake));
    Catchment catchment({.step_minutes = step_minutes, .days = 90});
    catchment.SetWeather("precipitation", 0);
    catchment.SetWeather("global_radiation", 0);
    catchment.SetWeather("sunshine_duration", 0);
    catchment.SetWeather("air_humidity", 1);  // so that the lake does not evaporate
    catchment.Set("snow_model", 1, 0);
    catchment.Set("soil_model", "Tkorr", "1e-12 1e-12 1e-12");
    catchment.Set("soil_model", "alpha", "0 0 0");
    catchment.Set("soil_model", "QBBini", "0 0 0");
    catchment.Set("output_interval", "discharge unit", 1);
    AddElements(catchment);
    if (!lake) DamInsteadOfLake(catchment);
    RunModel(catchment);

    // The soil has all but run dry.
    double expected = 20 + 0.4 - 1.5 - 2.5 - 1;
    // Millimetres a step times km² times 1000 give m³, and the seconds of a step turn them into
    // m³/s: 1 mm in a daily step on 1 km² is 1000 / 86400 ≈ 0.0116 m³/s. Only the last step
    // counts, when the flow has had 90 days to settle.
    const std::vector<double> runoff = LoadSeries("out/runoff.txt").back();
    for (std::size_t k = 0; k < kSubbasins.size(); ++k) {
      expected += runoff[k] * catchment.Area({kSubbasins[k]}) * 1000 / (60 * step_minutes);
    }
    EXPECT_NEAR(OutletDischarge().back(), expected, 0.01);
  }
}

TEST(RoutingRun, AReservoirsVolumeChangesByWhatItsColumnsSay) {
  constexpr int kVolume = 2, kIn = 3, kOut = 6, kChange = 21, kAbstracted = 24, kError = 27;
  for (const bool lake : {true, false}) {
    Catchment catchment({.days = 60});
    AddElements(catchment);
    if (!lake) DamInsteadOfLake(catchment);
    RunModel(catchment);

    const auto rows = LoadSeries("out/reservoir1.txt");
    ASSERT_EQ(rows.size(), 60);
    // Starts at the second row, as each volume is compared with the one before. Rounding 1.23456e7
    // to six digits can shift it by 50 m³, two such volumes by 100, and the tolerance there is
    // about 123.
    for (std::size_t step = 1; step < rows.size(); ++step) {
      const std::vector<double>& row = rows[step];
      // With the lake, the change and error columns together stand for all but the flows in and
      // out, so the abstraction is not subtracted a second time.
      const double others = lake ? row[kChange] + row[kError] : -row[kAbstracted];
      EXPECT_NEAR(row[kAbstracted], 2.5 * 86400, 1);
      // The file has six digits.
      EXPECT_NEAR(row[kVolume] - rows[step - 1][kVolume], row[kIn] - row[kOut] + others,
                  1e-5 * row[kVolume]);
    }
  }
}

TEST(RoutingRun, ARunSplitInWinterGivesTheSameLaterDischarge) {
  constexpr int kFirstPart = 107;  // days, to 15 January
  Catchment catchment({.days = 270});
  RunModel(catchment);
  const std::vector<float> unsplit = OutletDischarge();

  // The unsplit run stores a state too, so the first part has to be the last run before the stored
  // state is taken up. The second part starts at index 107, the day after the first part ends, and
  // no day is run twice.
  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kFirstPart - 1]);
  RunModel(catchment);
  catchment.SetPeriod(catchment.dates[kFirstPart], catchment.dates.back());
  catchment.StartFromStoredState();
  RunModel(catchment);
  const std::vector<float> split = OutletDischarge();

  ASSERT_EQ(split.size(), unsplit.size() - kFirstPart);
  const double total = std::accumulate(unsplit.begin() + kFirstPart, unsplit.end(), 0.0);
  // Compares the totals of the remaining 163 days to within 2 %, so single days may differ more.
  EXPECT_NEAR(std::accumulate(split.begin(), split.end(), 0.0), total, 0.02 * total);
}

TEST(RoutingRun, ItsOwnDischargeScoresOne) {
  Catchment catchment({.days = 60});
  RunModel(catchment);
  catchment.Observe(OutletDischarge());
  RunModel(catchment);

  const std::string scores = ReadText("out/discharge.txt");
  const std::string perfect = "\t1.0000\t1.0000\t1.0000\t1.0000\t1.0000\t1.0000\t1.0000\n";
  for (const std::string line : {"LIN. R-SQUARE\t0", "LOG. R-SQUARE\t0", "COEFF.VAR.LIN\t0"}) {
    EXPECT_THAT(scores, HasSubstr(line + perfect));
  }
  // The rows numbered 1 and -1 must fall short of perfect, or a score of one would prove little.
  for (const std::string line : {"lin. R-square\t1", "lin. R-square\t-1"}) {
    EXPECT_THAT(scores, testing::Not(HasSubstr(line + perfect)));
  }
}

TEST(RoutingRun, AStateThatCannotBeStoredEndsWith61AfterTheOtherOutputs) {
  Catchment catchment({.days = 5});
  catchment.Observe({1, 2, 3, 4, 5});
  catchment.Write();
  // /dev/full can be opened, but writes to it fail for lack of space. The run is started directly
  // because RunModel would insist on exit code 0.
  std::filesystem::create_symlink("/dev/full", "out/state.txt");
  const Outcome outcome = RunProgram();
  EXPECT_EQ(outcome.exit_code, 61);
  EXPECT_THAT(outcome.output, HasSubstr("t open file \"out/state.txt\""));
  EXPECT_THAT(ReadText("out/discharge.txt"), HasSubstr("COEFF.VAR.LOG"));
  EXPECT_TRUE(std::filesystem::exists("out/peakflow.grd"));
}

// The period stays the same, so the second run repeats the five days from the state stored at
// their end.
TEST(RoutingRun, ARunWithoutRoutingContinuesFromItsOwnState) {
  Catchment catchment({.days = 5});
  catchment.Set("routing_model", "on", 0);
  RunModel(catchment);
  catchment.StartFromStoredState();
  RunModel(catchment);
  EXPECT_FALSE(std::filesystem::exists("out/discharge.txt"));
}

}  // namespace
}  // namespace zoravi::test
