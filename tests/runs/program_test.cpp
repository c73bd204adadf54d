// The program as a whole: its exit codes, the Ctrl-C menu, and what holds for all of its outputs.

#include "support/program.h"

#include <gmock/gmock.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>

#include "framework/base/scanner.h"
#include "support/catchment.h"

namespace zoravi::test {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

std::string Aborted(std::string_view stage, int code) {
  return fmt::format(
      "{0} caught!\nExecption {1} caught at top level!\nProgram aborted with exit code {1}\n",
      stage, code);
}
constexpr std::string_view kBuilding = "exceptions in ModellApplication::init()";

/// Takes the contents of out/ and leaves it empty.
std::map<std::string, std::string> TakeOutputs() {
  std::map<std::string, std::string> files;
  for (const auto& file : fs::directory_iterator("out")) files[file.path()] = ReadText(file.path());
  for (const auto& [path, bytes] : files) fs::remove(path);
  return files;
}

void ExpectOutputs(const std::map<std::string, std::string>& expected) {
  const std::map<std::string, std::string> files = TakeOutputs();
  ASSERT_EQ(files.size(), expected.size());
  for (const auto& [path, bytes] : expected) EXPECT_TRUE(files.at(path) == bytes) << path;
}

TEST(Program, WithoutArgumentsItShowsItsUsage) {
  ScratchDirectory directory;
  const Outcome outcome = RunProgram({});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_THAT(outcome.output, testing::StartsWith("\n" + std::string(76, '-') + "\nZoravi v. "));
  EXPECT_THAT(outcome.output, testing::ContainsRegex("\n" + std::string(75, '-') +
                                                     "\nfile modappli, compiled at [A-Z][a-z]{2} "
                                                     "[ 0-9]{2} [0-9]{4}, [0-9:]{8}\n\nusage: "));
  EXPECT_THAT(outcome.output,
              EndsWith("\nusage: zoravix <1.cntrl-file> [<2.cntrl-file> ... [n.cntrl-file]]\n" +
                       Aborted(kBuilding, 2)));
}

// Without a wait policy the program starts itself once more, with sleeping threads.
TEST(Program, RunsAlikeWithAndWithoutAWaitPolicy) {
  Catchment catchment({.days = 2});
  catchment.Write("first.ctrl");
  catchment.Write("second.ctrl");
  const std::vector<std::string> files = {"first.ctrl", "second.ctrl"};
  const Outcome chosen = RunProgram(files);
  const std::map<std::string, std::string> outputs = TakeOutputs();
  const Outcome unset = RunProgram(files, {.sets_wait_policy = false});
  EXPECT_EQ(unset.exit_code, 0);
  EXPECT_EQ(unset.output, chosen.output);
  ExpectOutputs(outputs);
}

// It starts itself again before the runtime binds its first thread to a core, so that a binding
// that the user asks for still spreads the threads over all cores.
TEST(Program, ItsThreadsSleepAndKeepTheCoresThatTheyAreGiven) {
  Catchment catchment({.days = 2});
  catchment.Write();
  const Outcome outcome =
      RunProgram({"model.ctrl"}, {.sets_wait_policy = false,
                                  .environment = {"OMP_PLACES=cores", "OMP_DISPLAY_ENV=verbose"},
                                  .reads_errors = true});
  EXPECT_EQ(outcome.exit_code, 0);
  // The settings of the runtime that ran the model are the last that it shows.
  const std::size_t spin = outcome.output.rfind("GOMP_SPINCOUNT = '");
  ASSERT_NE(spin, std::string::npos);
  EXPECT_EQ(outcome.output.substr(spin, 21), "GOMP_SPINCOUNT = '0'\n");

  cpu_set_t cpus;
  ASSERT_EQ(sched_getaffinity(0, sizeof cpus, &cpus), 0);
  const std::size_t places = outcome.output.rfind("OMP_PLACES = '");
  ASSERT_NE(places, std::string::npos);
  const std::string list =
      outcome.output.substr(places, outcome.output.find('\n', places) - places);
  EXPECT_EQ(std::ranges::count(list, '{'), CPU_COUNT(&cpus)) << list;
}

TEST(Program, AFailureEndsItBeforeTheNextControlFile) {
  Catchment catchment({.days = 2});
  catchment.Write("good.ctrl");
  catchment.grids["landuse"] = catchment.UniformGrid(77);
  catchment.Write("bad.ctrl");
  const Outcome outcome = RunProgram({"bad.ctrl", "good.ctrl"});
  EXPECT_EQ(outcome.exit_code, 311 % 256);
  EXPECT_THAT(outcome.output, EndsWith(Aborted(kBuilding, 311)));
  EXPECT_FALSE(fs::exists("good.$$$"));
}

// It builds its network and its files first, on the subbasins of the zone grid. A lake would need
// the depths in millimetres that the soil model makes of them.
TEST(Program, RoutingNeedsTheRunoffOfTheSoilModel) {
  Catchment catchment({.days = 2});
  catchment.Set("infiltration_model", "on", 0);
  catchment.Set("soil_model", "on", 0);
  catchment.Set("lake_model", 1, 0);
  catchment.Write();
  const Outcome outcome = RunProgram();
  EXPECT_EQ(outcome.exit_code, 43);
  EXPECT_THAT(outcome.output, HasSubstr("initializing module routing_model\nfile abfluss, "));
  EXPECT_THAT(outcome.output, HasSubstr("\nnumber inbetween areas (routings)    : 4\n"));
  EXPECT_THAT(outcome.output, HasSubstr("\nrouting description 4\n"));
  EXPECT_THAT(ReadText("out/discharge.txt"), testing::StartsWith("YY\tMM\tDD\tHH\t\"10\"\t"));
  EXPECT_THAT(outcome.output,
              EndsWith("\nNo valid discharges for discharge routing!\n"
                       "You have to run the model including at least precipitation interpolation "
                       "and soil model\nif discharges are wished.\n" +
                       Aborted(kBuilding, 43)));

  Catchment::Section& lines = catchment.sections["routing_model"];
  *std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("TG 10 ");
  }) = "TG 99 (area=1, divisor=1)";
  catchment.Write();
  const Outcome unknown = RunProgram();
  EXPECT_EQ(unknown.exit_code, 41);
  EXPECT_THAT(unknown.output, HasSubstr("there is no subbasin with code 99\n"));
}

TEST(Program, WithoutWeatherItMakesOneStep) {
  Catchment catchment;
  catchment.sections["meteo_names"].clear();
  catchment.Set("variable_grids", "soil_storage code", 2);
  catchment.Write();
  EXPECT_THAT(RunProgram().output, HasSubstr("found a module that needs dates"));

  for (const char* module :
       {"radiation_correction", "evapotranspiration", "snow_model", "interception_model",
        "infiltration_model", "soil_model", "routing_model"}) {
    catchment.Set(module, "on", 0);
  }
  catchment.Write();
  EXPECT_THAT(RunProgram().output, EndsWith("the end.\nexitcode 0\n"));
  EXPECT_THAT(TakeOutputs(),
              testing::ElementsAre(testing::Key("out/soil_storage_-9999-9999.-9999")));
}

TEST(Program, ARunGivesTheSameBytesAfterAnotherRun) {
  Catchment catchment({.days = 20});
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto alone = TakeOutputs();
  catchment.Set("snow_model", "method", 1);
  catchment.Set("soil_model", "method", 1);
  catchment.Write("other.ctrl");
  ASSERT_EQ(RunProgram({"other.ctrl", "model.ctrl"}).exit_code, 0);
  ExpectOutputs(alone);
}

TEST(Program, OneAndEightThreadsGiveTheSameBytes) {
  for (const int minutes : {60, 1440}) {
    Catchment catchment({.columns = 80,
                         .rows = 96,
                         .step_minutes = minutes,
                         .first_day = {2004, 4, 10},
                         .days = minutes == 60 ? 3 : 10});
    catchment.Set("snow_model", "snow_melt code", 2353);
    catchment.Set("radiation_correction", "shadow code", 10);
    catchment.Write();
    ASSERT_EQ(RunProgram({"model.ctrl"}, {.threads = 1}).exit_code, 0);
    ASSERT_EQ(LoadSeries("out/discharge.txt").size(), catchment.dates.size());
    const auto serial = TakeOutputs();
    ASSERT_EQ(RunProgram({"model.ctrl"}, {.threads = 8}).exit_code, 0);
    ExpectOutputs(serial);
  }
}

// In a run of one step, the grid of the step is its own minimum and maximum. The extremes are taken
// from each row as soon as it is computed, the grid when the step is recorded: a module that
// changes another's result in the same pass over the cells would part them.
TEST(Program, EveryGridOfASingleStepIsItsOwnMinimumAndMaximum) {
  for (const int step_minutes : {60, 1440}) {
    Catchment catchment({.step_minutes = step_minutes, .days = 1});
    catchment.SetPeriod(catchment.dates.front(), catchment.dates.front());
    catchment.SetWeather("precipitation", 30);  // mm a step: the soil cannot take it all
    for (auto& [name, lines] : catchment.sections) {
      for (std::string& line : lines) {
        const std::size_t label = line.find(" code");
        if (label == std::string::npos || !line.starts_with("3 #")) continue;
        line.replace(0, 1, "301");
      }
    }
    catchment.Write();
    const Outcome outcome = RunProgram();
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

    int compared = 0;
    for (const auto& file : fs::directory_iterator("out")) {
      if (file.path().extension() != ".min") continue;
      const fs::path grid = fs::path(file.path()).replace_extension(".grd");
      const Rows values = LoadGrid(grid).rows;
      EXPECT_EQ(values, LoadGrid(file.path()).rows) << grid;
      EXPECT_EQ(values, LoadGrid(fs::path(grid).replace_extension(".max")).rows) << grid;
      ++compared;
    }
    EXPECT_GT(compared, 30) << step_minutes << " minutes a step";
  }
}

TEST(Program, AFullDiskIsNeverASuccess) {
  const std::pair<const char*, int> cases[] = {
      {"model.$$$", 11},          {"in/zones.$cx", 18},      {"root_depth1", 18},
      {"modell.log", 5},          {"out/etr.grd", 18},       {"out/etr.txt", 16},
      {"out/discharge.txt", 16},  {"out/peakflow.grd", 18},  {"out/reservoir1.txt", 61},
      {"out/waterworks.txt", 61}, {"W_V_Table_01.dat", 225}, {"wq_table.001", 61},
      {"out/state.txt", 61},      {"wq_tabZL.008", 61},
  };
  for (const auto& [file, code] : cases) {
    Catchment catchment({.days = 2});
    catchment.Write();
    fs::create_symlink("/dev/full", file);
    EXPECT_EQ(RunProgram().exit_code, code) << file;
  }
}

TEST(Program, HoldsItsMemoryFlatOverThirtyYears) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer holds freed memory back";
#endif
  Catchment catchment({.columns = 16, .rows = 16, .days = 30 * 365});
  catchment.Observe(std::vector<float>(catchment.dates.size(), 2));
  const auto peak_after = [&](int days) {
    catchment.SetPeriod(catchment.dates.front(), catchment.dates[days - 1]);
    catchment.Write();
    // The peak counts the pages of the program's libraries too, of which a busy machine maps a
    // varying number, so the quieter of two runs is taken. One thread, so that the heap does not
    // depend on which thread came first to the allocator.
    long peak = std::numeric_limits<long>::max();
    for (int run = 0; run < 2; ++run) {
      const Outcome outcome = RunProgram({"model.ctrl"}, {.threads = 1});
      EXPECT_EQ(outcome.exit_code, 0);
      peak = std::min(peak, outcome.peak_kilobytes);
    }
    return peak;
  };
  // By then every buffer has been full once.
  const long settled = peak_after(20 * 365);
  EXPECT_LE(peak_after(30 * 365), settled + 512);
}

/// A run that reports every step, so that it is still in its first weeks when the key is pressed.
class CtrlCTest : public testing::Test {
 protected:
  CtrlCTest() {
    catchment.Set("output_interval", "report interval", 1);
    catchment.Write();
  }

  static Outcome Answer(const std::string& answer,
                        const std::vector<std::string>& files = {"model.ctrl"}) {
    Program program(files, {.input = answer});
    EXPECT_TRUE(program.ReadUntil("routing_model 2.10.2003"));
    program.Interrupt();
    Outcome outcome = program.Wait();
    EXPECT_THAT(outcome.output, HasSubstr("\nCntr-C pressed! please wait...\n\n"));
    EXPECT_THAT(outcome.output, HasSubstr("\n\nCtrl-C: cancel the model? \n0 = no (continue)\n"));
    return outcome;
  }

  Catchment catchment{{.days = 80}};
};

TEST_F(CtrlCTest, GoingOnChangesNoResult) {
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto undisturbed = TakeOutputs();
  for (const std::string answer : {"0", "3", "abc", "-1", "7"}) {
    const Outcome outcome = Answer(answer);
    EXPECT_EQ(outcome.exit_code, 0) << answer;
    EXPECT_EQ(Contains(outcome.output, "options: write out/temperature.txt"), answer == "3");
    ExpectOutputs(undisturbed);
  }
}

TEST_F(CtrlCTest, StoppingAfterTheOutputsIsLikeAShorterRun) {
  for (const char* answer : {"1", ""}) {
    catchment.SetPeriod(catchment.dates.front(), catchment.dates.back());
    catchment.Write();
    EXPECT_EQ(Answer(answer).exit_code, 99);
    const std::size_t steps = LoadSeries("out/discharge.txt").size();
    ASSERT_LT(steps, 40U);
    const auto stopped = TakeOutputs();

    catchment.SetPeriod(catchment.dates.front(), catchment.dates[steps - 1]);
    catchment.Write();
    ASSERT_EQ(RunProgram().exit_code, 0);
    ExpectOutputs(stopped);
  }
}

TEST_F(CtrlCTest, TheNextControlFileRunsAfterAStop) {
  EXPECT_EQ(Answer("1", {"model.ctrl", "model.ctrl"}).exit_code, 0);
  EXPECT_EQ(LoadSeries("out/discharge.txt").size(), 80U);
}

TEST_F(CtrlCTest, StoppingAtOnceWritesNothing) {
  const Outcome outcome = Answer("2");
  EXPECT_EQ(outcome.exit_code, 98);
  EXPECT_THAT(outcome.output, EndsWith(Aborted("Exception in Modellapplication::run()", 98)));
  EXPECT_TRUE(LoadSeries("out/discharge.txt").empty());
  EXPECT_FALSE(fs::exists("out/state.txt"));
}

TEST_F(CtrlCTest, InTheLastStepItOpensNoMenu) {
  // A message for every cell holds the only step up until the key is pressed.
  catchment.SetPeriod(catchment.dates.front(), catchment.dates.front());
  catchment.Set("output_interval", "meteo messages", 1);
  catchment.Set("temperature", "max distance", 1);
  catchment.Write();
  Program program({"model.ctrl"}, {.input = "2"});
  ASSERT_TRUE(program.ReadUntil("no station within"));
  program.Interrupt();
  const Outcome outcome = program.Wait();
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_THAT(outcome.output, Not(HasSubstr("cancel the model?")));
  EXPECT_THAT(outcome.output, EndsWith("the end.\nexitcode 1\n"));
}

}  // namespace
}  // namespace zoravi::test
