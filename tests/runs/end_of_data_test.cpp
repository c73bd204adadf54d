#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

constexpr int kDaysWithData = 4;

/// Leaves the header and the first days of a file of records, and then `tail`.
void CutRecords(const std::string& path, int header_lines, const std::string& tail = "") {
  const std::string text = ReadText(path);
  std::size_t length = 0;
  for (int line = 0; line < header_lines + kDaysWithData; ++line) {
    length = text.find('\n', length) + 1;
  }
  WriteText(path, text.substr(0, length) + tail);
}

void CutStationFile(const std::string& variable, const std::string& tail = "") {
  CutRecords("in/" + variable + ".txt", 5, tail);
}

std::map<std::string, std::string> TakeOutputs() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("out")) {
    files[entry.path()] = ReadText(entry.path());
  }
  for (const auto& file : files) std::filesystem::remove(file.first);
  return files;
}

TEST(EndOfData, EndsTheRunAsTheEndDateWould) {
  Catchment catchment({.days = 8});
  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kDaysWithData - 1]);
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto planned = TakeOutputs();
  ASSERT_TRUE(planned.contains("out/temperature.grd"));

  catchment.SetPeriod(catchment.dates.front(), catchment.dates.back());
  catchment.Write();
  for (const auto& variable : catchment.weather) CutStationFile(variable.first);
  ASSERT_EQ(RunProgram().exit_code, 0);
  auto cut = TakeOutputs();
  for (const auto& [name, bytes] : planned) EXPECT_TRUE(cut[name] == bytes) << name;
}

/// Forcing from day 61 on at any temperature, and no start of the leaves.
void ForceTheMeadow(Catchment& catchment) {
  Catchment::Section& lines = catchment.sections.at("landuse_table");
  auto first = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("3 meadow"); });
  auto last = std::find(first, lines.end(), "}");
  first = lines.erase(first, last + 1);
  lines.insert(first,
               {"3 meadow { method = DynamicPhenology_1; RootDist = 1; TReduWet = 0.95;",
                "HReduDry = 3.45; F* = 100000; DP1_t1_dorm = 61; DP1_T_Bf = -50;",
                "JDReset_TStart = 1; maxStartJDforDP1 = 150; JulDays = 20 -1 30 300;",
                "Albedo = 0.22 0.22 0.25 0.22; rsc = 90 75 55 90; LAI = 1 1 3.5 1;",
                "rs_interception = 10 10 10 10; rs_evaporation = 300 300 300 300;",
                "Z0 = 0.03 0.03 0.2 0.03; VCF = 0.8 0.8 0.95 0.8; RootDepth = 0.4 0.4 0.7 0.4;",
                "AltDep = 0 0 0 0; }"});
  Catchment::Section& grids = catchment.sections.at("variable_grids");
  catchment.Set("variable_grids", "count", 4);
  grids.insert(grids.end(), {"out/forcing.grd SumOfForcingUnits1 0 0", "5", "0"});
}

// The day of the year of the phenology counts February by the end year as it was read, also in
// the last step of data that end early. That of the step before 2 March is 61, as 29 February 2004
// has it, and so it forces; with 28 days it would be 60, before the forcing begins.
TEST(EndOfData, LeavesTheFebruaryOfThePhenologyAlone) {
  Catchment catchment({.first_day = {2003, 2, 27}, .days = kDaysWithData + 1});
  ModelDate end = catchment.dates.back();
  end.year = 2004;
  catchment.SetPeriod(catchment.dates.front(), end);
  ForceTheMeadow(catchment);
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto longer = TakeOutputs();

  for (const auto& variable : catchment.weather) CutStationFile(variable.first);
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto cut = TakeOutputs();
  int compared = 0;
  for (const auto& [name, bytes] : cut) {
    if (!name.starts_with("out/forcing")) continue;
    EXPECT_TRUE(longer.at(name) == bytes) << name;
    ++compared;
  }
  EXPECT_EQ(compared, kDaysWithData);
}

TEST(EndOfData, OfOneVariableAloneIsAnError) {
  const Catchment catchment({.days = 8});
  catchment.Write();
  CutStationFile("wind_speed");
  const Outcome outcome = RunProgram();
  EXPECT_EQ(outcome.exit_code, 52);
  EXPECT_THAT(outcome.output, testing::HasSubstr("error in date columns of wind_speed"));
}

// A row dated 0.0.0 ends the data of its variable, and the step after it takes that date from the
// first variable. No scenario may look up a month for it.
TEST(EndOfData, OnARowDatedZeroWhileOthersGoOnIsAnErrorWithEveryScenario) {
  std::string table = "1\n2\n1\n0 0", grids = "1\n5";  // a row of twelve months, or twelve grids
  for (int month = 1; month <= 12; ++month) {
    table += " 1.5";
    grids += "\nin/scaling.asc";
  }
  struct Case {
    int method;  // of the first variable
    std::string scenario;
  };
  const Case cases[] = {{3, table}, {3, grids}, {2, table}, {2, grids}, {9, table}, {9, grids}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("method {}, scenario {}", c.method, c.scenario));
    Catchment catchment({.days = 8});
    catchment.Set("temperature", "method", c.method);
    catchment.Set("temperature", "scenario", c.scenario);
    if (c.method == 9) catchment.Set("temperature", "stations", "in/grids.txt");
    catchment.Write();
    WriteText("in/scaling.asc", AsciiGrid(catchment.UniformGrid(1.5), catchment.cell_size));

    const std::string zero = "0 0 0 24";
    if (c.method == 2) {
      CutRecords("in/regression.txt", 1, zero + " 1 0 1000 1 0 2000 1 0 -9999 0 0\n");
    } else if (c.method == 9) {
      WriteText("in/grid.asc", AsciiGrid(catchment.UniformGrid(5), catchment.cell_size));
      std::string list = "grids\n\n\n\n\n";
      for (const ModelDate& date : catchment.dates) {
        list +=
            fmt::format("{} {} {} {} in/grid.asc\n", date.year, date.month, date.day, date.hour);
      }
      WriteText("in/grids.txt", list);
      CutRecords("in/grids.txt", 5, zero + " in/grid.asc\n");
    } else {
      CutStationFile("temperature", zero + " 1 1 1 1 1\n");
    }

    const Outcome outcome = RunProgram({"model.ctrl"}, {.seconds = 30});
    EXPECT_EQ(outcome.exit_code, 52);
    EXPECT_THAT(outcome.output,
                testing::HasSubstr("error in date columns of precipitation\n\nfirst Meteo data set "
                                   "(this is the set from which data is get:\n0.0.0 24. h\n\nbut "
                                   "in precipitation:\n5.10.2003 24. h\n"));
  }
}

}  // namespace
}  // namespace zoravi::test
