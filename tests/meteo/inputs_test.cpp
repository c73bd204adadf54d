/*
 * Feeds small station and regression files to a run and checks which records it takes, where the
 * data end and which error, by code and text, it raises. The files are written before Start, which
 * reads up to the record of the starting date; Step and Series then interpolate the current record
 * and move on. A fault in a header or in the first record thus shows in Start, a later one in the
 * step that reaches it. The grid is a single cell at (0, 0) on 1000 m, so a result can be traced
 * to one station or one line.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "meteo_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Series = std::vector<float>;

const std::string kOneStation = StationHeader({{0, 0}});
const std::string kTwoStations = StationHeader({{0, 0}, {900, 0}});

std::string BinaryRecord(std::int64_t year, std::int64_t day, const std::vector<float>& values) {
  // Year 0 also gets month 0, so that BinaryRecord(0, 0, ...) writes the date 0 0 0 24. With the
  // 11 floats of OneLine a record has 32 + 44 = 76 bytes.
  const std::int64_t date[] = {year, year == 0 ? 0 : 1, day, 24};
  std::string bytes;
  AppendBytes(bytes, date, sizeof date);
  AppendBytes(bytes, values.data(), values.size() * sizeof(float));
  return bytes;
}

TEST(StationFile, SkipsExtraColumnsAndEarlierRecords) {
  MeteoRun run;
  // The year 95 counts as 1995. Lines before the start and after the end of these two days hold
  // words where a number is due, yet raise no error: records outside the run are not checked.
  run.context.time = {.start = {1995, 2, 2, 24}, .end = {1995, 2, 3, 24}};
  WriteText("stations.txt",
            "title\r\nY M D H 77 500\r\nY M D H 77 10\r\nY M D H 77 20\r\n1 2 3\r\n"
            "95 1 1 24 a damaged\r\nno date\r\n95 2 1 24 a 1\r\n95 2 2 24 a 2 remark\r\n\r\n"
            "1995 2 3 24 b 3\r\n1995 2 4 24 c damaged\r\n1995 2 5 24 d 5\r\n");
  run.Start({{.method = 4, .station_files = "stations.txt # AdditionalColumns=1"}});

  EXPECT_THAT(run.Series(), ElementsAre(2, 3));
  EXPECT_THAT(run.messages.str(),
              HasSubstr("reading station description for temperature from stations.txt ... (1) "
                        "Stationen \nlooking for starting date 2.2.1995 for temperature in "
                        "stations.txt\n..\ncalculating average"));
}

TEST(StationFile, KnowsItsLastRecord) {
  // None of these tails adds a third record. A last line that breaks off is passed over because no
  // record follows it; with one behind it, the same "2001 1 3 24 7" is an error in the next test.
  for (const char* tail : {"", "\n", "\n \n\n", "\n0 0 0 0\n2001 1 3 24 7 7\n", "\n2001 1 3 24 7",
                           "\n2001 1 3 24 7\n\n", "\n2001 1 3 24 7 -", "\n2001 1", "\n\x1a\n"}) {
    SCOPED_TRACE(tail);
    MeteoRun run;
    WriteText("stations.txt", kTwoStations + "2001 1 1 24 1 9\n2001 1 2 24 2 9" + tail);
    run.Start({{.method = 4}});
    EXPECT_FALSE(run.weather->DataEndEarly());
    // This moves on to the second record. DataEndEarly is true from then on, although Series has
    // yet to interpolate that record.
    run.Step();
    EXPECT_TRUE(run.weather->DataEndEarly());
    EXPECT_THAT(run.Series(), ElementsAre(2));
  }
}

TEST(StationFile, RefusesADamagedRecordWhenTheRunReachesIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"2001 1 3 24 7\n2001 1 4 24 7 7\n", "too few values"},
      {"2001 1 3\n2001 1 4 24 7 7\n", "too few values"},
      {"2001 1 3 24 nan 7\n", "\"nan\""},
      {"2001 1 3 24 7 7,5\n", "\"7,5\""},
      {"2001 Jan 3 24 7 7\n", "\"Jan\""},
      {"2001 13 3 24 7 7\n", "the date 2001 13 3 24"},
      {"2001 4 31 24 7 7\n", "the date"},
      {"2001 1 0 24 7 7\n", "the date"},
      {"2001 1 3 25 7 7\n", "the date"},
      {"2147483647 1 3 24 7 7\n", "the date"}};
  for (const auto& [record, found] : cases) {
    SCOPED_TRACE(record);
    MeteoRun run;
    WriteText("stations.txt", kTwoStations + DailyRecords({{1, 9}, {2, 9}}) + "\n" + record);
    run.Start({{}});
    run.Step();
    EXPECT_FALSE(run.weather->DataEndEarly());
    ExpectError([&] { run.Step(); }, 49, "stations.txt, line 9: found ");
    ExpectError([&] { run.Step(); }, 49, found);
  }
}

TEST(StationFile, ValuesBeyondTheBoundAreGaps) {
  struct Case {
    float bound;
    float written;
    float taken;
  };
  // A value is a gap when its amount exceeds the bound, not when it equals it: -9999 is a value
  // under the bound 9999 and a gap under 9998. Thiessen then takes the 5 from the station 900 m
  // away.
  for (const Case c :
       {Case{9999, -9999, -9999}, Case{9998, -9999, 5}, Case{9999, 10000, 5}, Case{1e9, 2e9, 5}}) {
    MeteoRun run;
    WriteStations({{0, 0}, {900, 0}}, {{c.written, 5}, {c.written, 5}});
    run.Start({{.method = 4, .bound = c.bound}});
    EXPECT_THAT(run.Series(), ElementsAre(c.taken, c.taken)) << c.bound << " " << c.written;
  }
}

TEST(StationFile, IsReadBlockByBlock) {
  MeteoRun run;
  run.context.time.end.year = 9000;
  std::string text = kOneStation;
  Series years;
  while (text.size() < 3 * BlockFile::kBlockBytes) {
    years.push_back(2001 + years.size());
    // The year is also the value, so a line lost, doubled or torn where two blocks meet would show
    // in the series. The padding makes a line of 313 bytes.
    text += fmt::format("{0} 1 1 24 {0:>300}\n", years.back());
  }
  WriteText("stations.txt", text);
  run.Start({{.method = 4}});
  EXPECT_EQ(run.Series(), years);

  run.Start({{.name = "wind_speed"}});
  std::filesystem::remove("stations.txt");
  // Series left goes_on false, and Start does not reset it. The error comes once a further block
  // is needed, because the file is then opened again.
  run.goes_on = true;
  ExpectError([&] { run.Series(); }, 49, "\nerror opening file stations.txt\n");
}

TEST(RegressionFile, ReadsTextAndBinaryForms) {
  // The years 100 and 101 count from 1900. The first record is thus 31 January 2000, before the
  // start; the others give 1 and 3 + 0.5 * 1000 = 503.
  const std::string first_two = BinaryRecord(100, 31, OneLine(9)) +
                                BinaryRecord(101, 1, OneLine(1)) +
                                BinaryRecord(2001, 2, OneLine(3, 0.5));
  // The forms share one file name, so the contents decide how they are read. A rest too short for
  // a record ends the data, as does a date of zeros.
  for (const std::string& file :
       {first_two, first_two + "cut", first_two + BinaryRecord(0, 0, OneLine(0)) + first_two,
        "jr\tmo\n" + DailyRecords({OneLine(1), OneLine(3, 0.5)})}) {
    MeteoRun run;
    WriteText("regression.txt", file);
    run.Start({{.method = 2}});
    EXPECT_THAT(run.Series(), ElementsAre(1, 503));
  }

  MeteoRun run;
  WriteText("regression.txt", first_two + BinaryRecord(2001, 3, OneLine(NAN)));
  run.Start({{.method = 2}});
  ExpectError([&] { run.Series(); }, 49, "regression.txt, record 4");
}

TEST(RegressionFile, ALineThatCannotBeReadEndsTheTextForm) {
  const std::string head = "jr mo\n" + DailyRecords({OneLine(1), OneLine(3, 0.5)});
  // A sound record behind the bad line: were reading to go on, the series would have a third
  // value.
  const std::string later = "2001 1 4 24 1 0 500 1 0 1500 1 0 -9999 0 0\n";
  for (const std::string tail :
       {"2001 1 3 24 1 0 x 1 0 1500 1 0 -9999 0 0\n", "2001 1 3 24 1 0\n",
        "2001 1 3 24 1 0 500 1 0 1500 1 0 -9999 0\n", "2001 1 x 24\n", "words\n"}) {
    SCOPED_TRACE(tail);
    MeteoRun run;
    WriteText("regression.txt", head + tail + later);
    run.Start({{.method = 2}});
    EXPECT_THAT(run.Series(), ElementsAre(1, 503));
  }

  MeteoRun blank_lines;
  WriteText("regression.txt", "jr mo\n\n" + DailyRecords({OneLine(1)}) +
                                  " \t\n\n2001 1 2 24 3 0.5 500 3 0.5 1500 3 0.5 -9999 0 0\n");
  blank_lines.Start({{.method = 2}});
  EXPECT_THAT(blank_lines.Series(), ElementsAre(1, 503)) << "blank lines are passed over";

  // Before the starting date the same rule leads to an error: the record of 1 January stands
  // behind the line that ends the text, so it is not found.
  for (const std::string line : {"2001 1 1 24 1 0 500\n", "0 0 0 24\n"}) {
    MeteoRun before_the_start;
    WriteText("regression.txt", "jr mo\n\n \n" + line + DailyRecords({OneLine(1)}));
    ExpectError([&] { before_the_start.Start({{.method = 2}}); }, 51,
                "\nEOF reached: regression.txt, date 1.1.2001, 24. h not found!\n");
  }
}

TEST(RegressionFile, RefusesTextCoefficientsBeyondTheFloats) {
  // Unlike "x" in the test above, these are read as numbers, but they have no finite float, whose
  // range ends near 3.4e38. They raise an error instead of ending the data.
  for (const std::string word : {"1e39", "-1e39", "1e400", "inf", "+inf", "nan", "-nan"}) {
    SCOPED_TRACE(word);
    MeteoRun run;
    WriteText("regression.txt", "jr mo\n" + DailyRecords({OneLine(1), OneLine(2)}) +
                                    "2001 1 3 24 1 0 " + word + " 1 0 1500 1 0 -9999 0 0\n");
    run.Start({{.method = 2}});
    run.Step();
    EXPECT_FALSE(run.weather->DataEndEarly());
    ExpectError([&] { run.Series(); }, 49, "error in regression.txt, line 4: found ");
  }
}

TEST(MeteoInputs, FaultsOfTheSetUp) {
  struct Case {
    int method;
    std::string file;  // beside a sound stations.txt
    int code;
    std::string message;
  };
  const std::string late = "2001 1 2 24 1\n";
  // The records of the fourth case are found under "jr mo" in other tests, but not under this
  // heading in capitals. The f.txt with two stations has no record, yet the code is 73 and not 51:
  // the stations are compared first.
  const Case cases[] = {
      {1, kOneStation + late, 51, "\nfile f.txt dosnt contain date 1.1.2001, hour 24(feof)!\n"},
      {9, kOneStation + late, 51, "dosnt contain"},
      {1, "", 51, "dosnt contain"},
      {2, "JR MO\n" + DailyRecords({OneLine(1), OneLine(1), OneLine(1)}), 51,
       "\nEOF reached: f.txt, date 1.1.2001, 24. h not found!\n"},
      {1, kOneStation + "2001 1 1 24\n" + late, 49, "f.txt, line 6"},
      {1, "t\nY M D H 5 5\nY M D H 1 2\nY M D H 1\n", 49, "f.txt, line 4"},
      {1, "t\nY M D H 5\nY M D H 1 2\nY M D H 1 2\n", 49, "f.txt, line 3"},
      {6, kTwoStations, 73, "different number of stations \n(2 and 1, resp.)\nthese data has"},
      {8, StationHeader({{0, 1.5}}), 73,
       "files f.txt\nH: 500,\tX: 0\tY: 1.5\nand\nstations.txt\nH: 500,\tX: 0\tY: 0\nThese data"}};
  for (const Case& c : cases) {
    MeteoRun run;
    WriteStations({{0, 0}}, {{1}});
    WriteText("f.txt", c.file);
    const Variable variable{.method = c.method,
                            .station_files = c.code == 73 ? "stations.txt\nf.txt" : "f.txt",
                            .regression_files = "f.txt"};
    ExpectError([&] { run.Start({variable}); }, c.code, c.message);
  }
}

TEST(MeteoInputs, FilesOutOfStepEndTheRun) {
  struct Case {
    std::vector<Variable> variables;
    int code;
    std::string message;
  };
  // short.txt ends after one record and keeps its date, 1.1.2001. In marked.txt a date of zeros
  // follows, and this one is taken: the message then gives 0.0.0.
  const Variable cut{.name = "wind_speed", .station_files = "short.txt"};
  const Variable marked{.name = "wind_speed", .station_files = "marked.txt"};
  const Case cases[] = {
      {{{.method = 6, .station_files = "stations.txt\nshort.txt"}},
       73,
       "file stations.txt: YYYY=2001, MM=1, DD=2, HH=24\nfile short.txt: YYYY=2001, MM=1, DD=1"},
      {{{.method = 3}},
       52,
       "stations.txt:\n2.1.2001 24 h\n\nbut date from regres file regression.txt:\n3.1.2001 24 h"},
      {{{.method = 3, .regression_files = "short_regression.txt"}},
       52,
       "error in date column of temperature for IDW*Regress \n\nDate from station/regress file "
       "stations.txt:\n2.1.2001 24 h\n\nbut date from regres file short_regression.txt:\n"
       "1.1.2001 24 h\n"},
      {{{}, cut}, 52, "get:\n2.1.2001 24. h\n\nbut in wind_speed:\n1.1.2001 24. h\n"},
      {{marked, {}}, 52, "get:\n0.0.0 0. h\n\nbut in temperature:\n2.1.2001 24. h\n"}};
  for (const Case& c : cases) {
    MeteoRun run;
    WriteStations({{0, 0}}, {{1}, {2}});
    WriteStations({{0, 0}}, {{1}}, "short.txt");
    WriteText("marked.txt", ReadText("short.txt") + "0 0 0 0\n");
    WriteRegression({OneLine(1)}, "short_regression.txt");
    WriteText("regression.txt",
              ReadText("short_regression.txt") + "2001 1 3 24 1 0 0 0 0 0 0 0 0 0 0\n");
    run.Start(c.variables);
    EXPECT_FALSE(run.weather->DataEndEarly());
    ExpectError([&] { run.Step(), run.Step(); }, c.code, c.message);
  }

  // The variables before the one out of step have computed the step.
  MeteoRun run;
  WriteStations({{0, 0}}, {{1}, {2}});
  WriteStations({{0, 0}}, {{1}}, "short.txt");
  run.Start({{}, cut});
  run.Step();
  ExpectError([&] { run.Step(); }, 52, "but in wind_speed:\n1.1.2001 24. h\n");
  // This is the 2 of 2 January. The extra parentheses keep the macro from splitting its argument
  // at the comma in {1, 1}.
  EXPECT_EQ((run.grid("temperature")[{1, 1}]), 2);
}

TEST(MeteoInputs, RegionsEndTogether) {
  MeteoRun run;
  // The codes 3 and 7 go with the first and the second regression file. The cell lies wholly in
  // region 3, so it follows the file named first.
  run.regions.centres = {{.code = 3, .mean_row = 1, .mean_column = 1},
                         {.code = 7, .mean_row = 1, .mean_column = 1}};
  run.AddGrid("regression_regions", {{3}});
  run.AddGrid("regression_weights1", {{1}});
  run.AddGrid("regression_regions2", {{0}});
  run.AddGrid("regression_weights2", {{0}});
  WriteRegression({OneLine(1), OneLine(2), OneLine(3)}, "a.txt");
  WriteRegression({OneLine(5), OneLine(6)}, "b.txt");
  run.Start({{.method = 2, .regression_files = "b.txt\na.txt"}});
  EXPECT_THAT(run.Series(), ElementsAre(5, 6)) << "when the first region ends, the data end";

  run.Start({{.name = "wind_speed", .method = 2, .regression_files = "a.txt\nb.txt"}});
  run.goes_on = true;
  run.Step();
  // Both files have 2 January, so it is the move to 3 January at the end of this step that fails.
  ExpectError([&] { run.Step(); }, 52,
              "regress file a.txt:\n3.1.2001 24 h\n\nbut date from regres file b.txt:\n"
              "2.1.2001 24 h\n");
}

}  // namespace
}  // namespace zoravi::test
