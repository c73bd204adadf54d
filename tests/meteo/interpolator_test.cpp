/*
 * Checks what surrounds the interpolation methods: the reading of a variable's section, scaling,
 * limits, gaps, scenario changes and the statistics. A station value is first scaled, then
 * limited, then changed by the scenario, and the expected numbers depend on this order. Several
 * tests compare two ways to a value, the grid filled by Step and InterpolateAtPoint, which uses
 * the current record. After Start that is the first record, and after a Step the next one.
 */
#include <gmock/gmock.h>

#include "meteo_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::HasSubstr;

/// A row of a scenario table with one value for all months.
std::string ScenarioLine(float x, float change) {
  // The row brings its own line break, so it can be put straight behind the row count. The 0 is
  // the second coordinate, and the trailing word has to be passed over by the reader.
  std::string line = fmt::format("\n{} 0", x);
  for (int month = 1; month <= 12; ++month) line += fmt::format(" {}", change);
  return line + " remark";
}

/// Scaling grids for SzenMeth 5 or 6, each of them "low.asc".
std::string TwelveGrids(int method) {
  std::string scenario = fmt::format("1\n{}", method);
  for (int month = 1; month <= 12; ++month) scenario += "\nlow.asc";
  return scenario;
}

TEST(Interpolator, RefusesAFaultySection) {
  struct Case {
    Variable variable;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{.method = 10}, 53, "range from 1..9 (here: 10)\n"},
      {{.station_files = " "}, 49, "file name nr. 0 for interpolation of temperature\n"},
      {{.station_files = "absent.txt"}, 49, "\nerror opening absent.txt\n"},
      {{.station_files = "."}, 49, "\nerror opening .\n"},
      {{.method = 2}, 49, "\nerror opening file regression.txt"},
      {{.station_files = "stations.txt AdditionalColumns=-1"}, 17, "line 3: found -1"},
      {{.slope = 90}, 54, "slope has to range"},
      {{.slope = -90}, 54, "slope has to range"},
      {{.ratio = 0}, 54, "ratio of anisotropy"},
      {{.ratio = 1.0001}, 54, "ratio of anisotropy"},
      {{.limits = "0\n0\nhigh"}, 17, "upper limit of results in temperature"},
      {{.scenario = "1\n5\njanuary\nfebruary"}, 17, "scenariogrid for month 3 in temperature"},
      {{.scenario = "1\n1\n2147483647" + ScenarioLine(0, 1) + "\n1 2 x"}, 48, "row 2, column 3 in"},
      {{.name = "sunshine_duration", .scenario = "1\n1\n1" + ScenarioLine(0, 100)},
       48,
       "[sunshine_duration], scenario row 1: found 100 for month 1, expected a change of the "
       "relative sunshine duration of at most 1"},
      {{.scenario = TwelveGrids(5)},
       22,
       "error in low.asc, row 1, column 1: found -2.14748e+09, expected a change above the "
       "no-data value -9999"},
      {{.scenario = TwelveGrids(6)}, 22, "found -2.14748e+09"}};
  for (const Case& c : cases) {
    MeteoRun run;
    WriteStations({{0, 0}}, {{1}});
    // As a float this number rounds to -2147483648, which the message shows with six digits as
    // -2.14748e+09.
    WriteText("low.asc", AsciiGrid({{-2147483649.0F}}));
    ExpectError([&] { run.Start({c.variable}); }, c.code, c.message);
  }

  // A plain TestRun lacks the grids that the constructor of MeteoRun adds.
  TestRun bare(Rows{{1}});
  ExpectError([&] { Weather(bare.context, {}); }, 74, "without a RelCellArea-Grid");
}

TEST(Interpolator, ScalesLimitsAndAveragesByZone) {
  MeteoRun run({{1, 2, 2}});
  run.context.report_interval = 24;
  WriteStations({{0, 0}, {100, 0}, {200, 0}}, {{-2, 20, 22}});
  // Half of -2, 20 and 22 is -1, 10 and 11. A value below 0 becomes 3 and one above 10 becomes 8,
  // so a limit has its own replacement; 10 itself stays.
  run.Start({{.method = 4, .scaling = 0.5, .limits = "0\n3\n10\n8"}});
  EXPECT_THAT(run.Step()[0], ElementsAre(3, 10, 8));
  EXPECT_THAT(run.messages.str(), HasSubstr("\n         temperature 1.1.2001 24. h \n"));

  run.weather->FlushBuffers();
  // The zones have the means 3 and (10 + 8) / 2 = 9, and the whole grid has 21 / 3 = 7. The
  // buffers must be flushed before the file is read.
  EXPECT_THAT(LoadSeries("temperature.stat"), ElementsAre(ElementsAre(3, 9, 7)));
  EXPECT_THAT(ReadText("temperature.stat"),
              HasSubstr("temperature interpolated with Thiessen from stations.txt, zones from "
                        "zones.asc, control file model.$$$, additional columns: 0"));
}

TEST(Interpolator, AGapRepeatsItsOwnLastValueUnchanged) {
  for (const int method : {1, 2, 3, 4, 5, 7}) {
    MeteoRun run;
    WriteStations({{0, 0}}, {{150}, {kGap}, {kGap}, {70}, {90}, {kGap}});
    WriteRegression(
        {OneLine(150), OneLine(kGap), OneLine(kGap), OneLine(70), OneLine(90), OneLine(kGap)});
    // 150 gives 150 * 0.1 + 2 = 17. A gap repeats this result as it is; scaled and changed again
    // it would become 3.7. As the grid is overwritten after each step, the repeated value cannot
    // come from there.
    run.Start({{.method = method, .scaling = 0.1, .scenario = "1\n1\n1" + ScenarioLine(0, 2)}});
    for (const float expected : {17, 17, 17, 9, 11, 11}) {
      EXPECT_FLOAT_EQ(run.Step()[0][0], expected) << "method " << method;
      run.grid("temperature").Fill(-40);  // as a module may
    }
  }
}

TEST(Interpolator, AGapAtTheStartIsLimitedLikeAValue) {
  for (const int method : {1, 2}) {
    MeteoRun run;
    WriteStations({{0, 0}}, {{kGap}, {kGap}});
    WriteRegression({OneLine(kGap), OneLine(kGap)});
    // With no earlier value to repeat, the no-data value goes through the limits: it lies below
    // -50 and becomes 6.
    run.Start({{.method = method, .scaling = 0.5, .limits = "-50\n6\n50\n50"}});
    EXPECT_THAT(run.Series(), ElementsAre(6, 6));
  }
}

TEST(Interpolator, AgreeingStationsReachEveryCellFromTheSecondStepOn) {
  MeteoRun run;
  run.context.meteo_messages = true;
  // The nearest station is 500 m away and out of reach, so the first step has no value. In the
  // second the two valid stations agree on 4, and the cell takes it regardless of distance.
  WriteStations({{500, 0}, {600, 0}, {700, 0}}, {{4, 4, 4}, {kGap, 4, 4}});
  run.Start({{.max_distance = 100}});
  EXPECT_THAT(run.Series(), ElementsAre(-9999, 4));
  EXPECT_THAT(
      run.messages.str(),
      testing::EndsWith(" m\nbei x=0, y=0 no station within the specified search radius!\n"));
}

TEST(Interpolator, DescribesItsMethodInTheStatistics) {
  InterpolatorSettings settings;
  settings.name = "t";
  settings.station_files = {{"a.txt", 0}, {"b.txt", 2}};
  settings.idw_weight = 2;
  // Printed with one decimal, 0.25 is an exact tie and goes to the even digit, hence the 0.2
  // below.
  settings.idw_fraction = 0.25;
  settings.max_distance = 50000;
  const std::pair<InterpolationMethod, std::string> cases[] = {
      {InterpolationMethod::kInverseDistance,
       "t interpolated with idw from a.txt, zones from z.asc, weighting =  2.0,  maxentf =    "
       "50000, "
       "control file m.$$$, additional columns: 0"},
      {InterpolationMethod::kInverseDistanceAndRegression,
       "t interpolated with idh+regression from a.txt, zones from z.asc,weighting =  2.0, fraction "
       "distance: =  0.2 max distance =    50000, control file m.$$$, additional columns: 0"},
      {InterpolationMethod::kBilinearWithGradients,
       "t interpolated with bilinear interpolation of gradients (b.txt, add. col.: 2) and "
       "residuals "
       "(a.txt, add. col.: 0), linearly combined, zones from z.asc, control file m.$$$"},
      {InterpolationMethod::kSpline,
       "t interpolated with bicubic spline interpolation (a.txt, add. col.: 0), zones from z.asc, "
       "control file m.$$$"},
      {InterpolationMethod::kListedGrids,
       "t read in from grids containing already interpolated data (a.txt, add. col.: 0) zones from "
       "z.asc, control file m.$$$"}};
  for (const auto& [method, text] : cases) {
    settings.method = method;
    EXPECT_EQ(DescribeInterpolation(settings, "z.asc", "m.$$$"), text);
  }
}

TEST(Interpolator, GivesAndTakesRegressionCoefficients) {
  MeteoRun run;
  WriteStations({{0, 0}}, {{1}});
  WriteRegression({OneLine(1, 0.5)});
  Interpolator& regression = run.Start({{.method = 2}, {.name = "wind_speed"}});
  EXPECT_EQ(run.weather->Find("wind_speed")->GetRegressionCoefficients(0).zones[2].gradient, -9999);

  RegressionCoefficients coefficients = regression.GetRegressionCoefficients(0);
  coefficients.zones[2].intercept = 3;
  // zones[2] is the line that holds between 500 and 1500 m, so the ground at 1000 m gets 3 + 0.5 *
  // 1000 = 503. New limits are not taken over: with 900 the third line would hold and give 501.
  coefficients.zone_limit1 = coefficients.zone_limit2 = 900;
  regression.SetRegressionCoefficients(0, coefficients);
  EXPECT_EQ(regression.GetRegressionCoefficients(0).zone_limit1, 500);
  EXPECT_EQ(run.Step()[0][0], 503);
}

TEST(Scenario, RunsFromTheMiddleOfOneMonthToTheNext) {
  // The values change by 1 a day: from 28 to 56 over 28 days, even in a leap year, and from 56 to
  // 87 over 31. Up to the 15th a day belongs to the stretch from the month before, so 15 March has
  // 55 and 16 March already 57.
  const std::array<float, 12> monthly = {31, 28, 56, 87, 0, 0, 0, 0, 0, 0, 0, 62};
  EXPECT_FLOAT_EQ(ValueOfDay(monthly, {2004, 3, 15, 24}), 55);
  EXPECT_FLOAT_EQ(ValueOfDay(monthly, {2004, 3, 16, 24}), 57);
  EXPECT_FLOAT_EQ(ValueOfDay(monthly, {2004, 1, 1, 24}), 46);
  EXPECT_FLOAT_EQ(ValueOfDay(monthly, {2004, 12, 31, 24}), 46);
}

TEST(Scenario, TheNearestRowChangesTheLimitedValue) {
  // The 8 is cut to 5 first. Then 10 and -20 are added (15, -15), multiplied (50, -100) or taken
  // as percent (5.5, 4). Negative results stay, though the lower limit is 0. The middle cell is
  // equally far from both rows and takes the later one.
  const std::tuple<int, float, float> cases[] = {{1, 15, -15}, {2, 50, -100}, {3, 5.5, 4}};
  for (const auto& [method, west, east] : cases) {
    MeteoRun run(1, 3);
    WriteStations({{0, 0}}, {{8}});
    const Interpolator& interpolator =
        run.Start({{.limits = "0\n0\n5\n5",
                    .scenario = fmt::format("1\n{}\n2{}{}", method, ScenarioLine(0, 10),
                                            ScenarioLine(200, -20))}});
    EXPECT_FLOAT_EQ(*interpolator.InterpolateAtPoint(-500, 900, 0), west);
    EXPECT_THAT(run.Step()[0], ElementsAre(FloatEq(west), FloatEq(east), FloatEq(east)));
  }
}

// A table of no rows changes by 0, so it adds nothing and multiplies by 0; a count below 0 reads no
// row either.
TEST(Scenario, ATableWithoutRowsChangesByZero) {
  // Method, row count and result; the station's 8 is cut to 5 before the table is applied.
  const std::tuple<int, int, float> cases[] = {{1, 0, 5}, {1, -3, 5}, {2, 0, 0}, {2, -3, 0}};
  for (const auto& [method, rows, value] : cases) {
    MeteoRun run(1, 2);
    WriteStations({{0, 0}}, {{8}});
    run.Start({{.limits = "0\n0\n5\n5", .scenario = fmt::format("1\n{}\n{}", method, rows)}});
    EXPECT_THAT(run.Step()[0], ElementsAre(value, value)) << method << " " << rows;
  }
}

TEST(Scenario, TakesTheGridOfTheMonth) {
  for (const int method : {5, 6}) {
    MeteoRun run({{1, kNodata}});
    WriteText("stations.txt",
              StationHeader({{0, 0}}) + "2001 1 1 24 8\n2001 1 31 24 8\n2001 2 1 24 8\n");
    std::string scenario = fmt::format("1\n{}", method);
    for (int month = 1; month <= 12; ++month) scenario += fmt::format("\n{}.asc remark", month);
    // Files exist for two months, which suffices because a grid is read when its month comes.
    // Method 5 multiplies (8 * 2 = 16) and 6 adds (8 + 2 = 10). 31 January still has the January
    // grid, without a transition to February.
    WriteText("1.asc", AsciiGrid({{2, kNodata}}));
    WriteText("2.asc", AsciiGrid({{3, kNodata}}));
    const Interpolator& interpolator = run.Start({{.method = 4, .scenario = scenario}});

    // The point lies north of the single row and takes the change of the cell at the border.
    EXPECT_EQ(interpolator.InterpolateAtPoint(-10, 500, 0), method == 5 ? 16 : 10);
    EXPECT_EQ(interpolator.InterpolateAtPoint(150, 0, 0), 8) << "where the grid has no value";
    EXPECT_THAT(run.Series(), method == 5 ? ElementsAre(16, 16, 24) : ElementsAre(10, 10, 11));
    EXPECT_EQ(run.context.grids.FindEntry("scalinggrid_temperature")->file, "2.asc");
  }
}

}  // namespace
}  // namespace zoravi::test
