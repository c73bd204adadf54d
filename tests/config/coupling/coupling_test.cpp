/*
 * Tests the exchange of grids and zone statistics with another program through files: first the
 * section that sets it up, then the exchange on a grid of one row. The tests fill `settings` after
 * `exchange` is built from it, so they count on the exchange seeing later changes. Names are bound
 * once the settings are complete, and the steps are then driven by hand.
 */
#include <gmock/gmock.h>

#include "config/coupling/coupling_exchange.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::FieldsAre;

// The last hour of a day, a month and a year at once.
constexpr ModelDate kDate{2001, 12, 31, 24};

CouplingSettings Read(const std::string& section) {
  return ReadExternalCoupling(ControlFile("c", "[ExternalCoupling]\n" + section));
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& file : fs::directory_iterator(directory))
    names.push_back(file.path().filename());
  // A directory iterator gives its entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CouplingSettings, AreReadWhenSwitchedOn) {
  EXPECT_FALSE(ReadExternalCoupling(ControlFile()).IsCouplingActive());
  EXPECT_FALSE(Read("0\n").IsCouplingActive());

  // Entries are taken word by word across line ends, as the second grid shows, and words left over
  // behind a count or an entry are skipped. "Daily" counts by its first letter, and of "go on"
  // only "go" is kept.
  const CouplingSettings settings = Read(
      "1\nready.sem text\n4294967296\nDaily\n1440\n2 grids\na.grd heads 1 0 "
      "b.grd\nGWTableExtern\n0\n2 "
      "text\n"
      "0\n1\nq.txt runoff Mean text\ndone.sem\ngo on\n");
  // The wait interval is a 64-bit integer.
  EXPECT_THAT(settings, FieldsAre(1, "ready.sem", std::int64_t{1} << 32, 'D', 1440,
                                  ElementsAre(FieldsAre("a.grd", "heads", 1, 0),
                                              FieldsAre("b.grd", "GWTableExtern", 0, 2)),
                                  ElementsAre(), ElementsAre(FieldsAre("q.txt", "runoff", "Mean")),
                                  "done.sem", "go"));
  EXPECT_TRUE(settings.IsCouplingActive() && settings.HasExternalGroundwaterTable());
}

TEST(CouplingSettings, RefuseABadSection) {
  const struct {
    std::string lines;
    int code;
    const char* text;
  } cases[] = {
      {"", 17, "Coupling mode for external grids (I, H, D, M or Y) defaultsnot found!"},
      {"d\n", 10, "for external gw table grid defaults\npossible reason: parameter"},
      {" D\n", 10, "Coupling Mode (I, H, D, M or Y)"},
      {"\nD\n", 10, "Coupling Mode (I, H, D, M or Y)"},
      {"D\n60\n1\na b 1 no\n", 10, "(read) grid name/entity/fill code/rename code defaults"},
      {"D\n60\n0\n2147483647\na b Sum\n", 10, "(write) grid name/entity/Writecodedefaults"},
      {"D\n60\n0\n0\n1\na b\n", 10, "(write) Statfile name/entity/writecodedefaults"},
      {"D\n60\n0\n0\n0\ndone.sem\n", 17, "semaphore Content for informing"}};
  // The lines put in front are the mode, the semaphore file and the wait interval, so each case
  // starts at the coupling mode. Its letter must be the first character of the line. The count of
  // 2147483647 has one entry behind it and must end in the error for a bad entry.
  for (const auto& c : cases) ExpectError([&] { Read("2\ns\n50\n" + c.lines); }, c.code, c.text);
}

class CouplingExchangeTest : public testing::Test {
 protected:
  CouplingExchangeTest() {
    settings.semaphore_file = "x.1/ready.sem";
    WriteText(settings.semaphore_file, "");
  }

  void Bind() { exchange.BindCouplingNames(std::vector{&other, &statistic.channel()}); }

  /// Sets the grid and the statistic of zone 4 to `value`, and those of zone 9 to 1.
  void Compute(float value) {
    flow[1][1] = value;
    statistic.CloseStep(kDate, std::vector{value, 1.0F});
  }

  // The members are built in this order, and later ones use earlier ones: `exchange` needs both
  // `run` and `settings`.
  TestRun run{{{4, kNodata, 9}}};
  Grid& flow = run.AddGrid("flow", 1);
  const StatisticChannel other{std::string(101, 'x'), {4}, {0.5}};
  ZonalStatistic statistic{
      {"q.txt", 1024}, {.title = "total runoff in mm"}, run.context.zones.list, {}, run.messages};
  CouplingSettings settings;
  CouplingExchange exchange{run.context, settings};
};

TEST_F(CouplingExchangeTest, WritesWhatEachCodeAsksFor) {
  // The steps bring 1 and 2, an exchange, then 4, 8 and 12. The running sum of a grid takes only
  // the exchanges, 2 and 12; that of a statistic every step.
  const struct {
    std::string code;
    float grid, statistic;
  } cases[] = {{"Sum", 24, 24},
               {"Mean", 8, 8},
               {"SumTotal", 14, 27},
               {"SumTotal_X", 14, 27},
               {"Current", 12, 12}};
  for (const auto& c : cases) {
    settings.write_grids.push_back({c.code + ".grd", "flow", c.code});
    // The name need only be part of the title, with an underscore for a blank: "runoff_in" finds
    // "total runoff in mm".
    settings.write_statistics.push_back({c.code + ".txt", "runoff_in", c.code});
  }
  settings.write_statistics.push_back({"long.txt", "xx", "Current"});
  Bind();
  for (const float value : {1, 2, 4, 8, 12}) {
    Compute(value);
    if (value == 2 || value == 12) {
      exchange.WriteCouplingOutputs(kDate, {});
    } else {
      // Only for steps without an exchange. The writing call takes in the values of its own step,
      // as the 12 in the sum of 24 shows.
      exchange.AccumulateCouplingOutputs();
    }
  }
  // These are the files of the second exchange. Sum covers the steps since the first, 4 + 8 + 12 =
  // 24, and Mean is 24 / 3 = 8. The statistic's running sum is 1 + 2 + 4 + 8 + 12 = 27.
  for (const auto& c : cases) {
    EXPECT_THAT(LoadGrid(c.code + ".grd").rows[0], ElementsAre(c.grid, kNodata, testing::_))
        << c.code;
    EXPECT_THAT(
        ReadText(c.code + ".txt"),
        testing::StartsWith(fmt::format("total runoff in mm; 2 zones\n4\t{:g}\n9\t", c.statistic)));
  }
  EXPECT_EQ(ReadText("long.txt"), std::string(100, 'x') + "...; 2 Gebiete\n4\t0.5\n");
}

TEST_F(CouplingExchangeTest, KeepsRunningSumsAtTheEndsOfPeriods) {
  settings.write_grids = {{"x.1/a", "flow", "SumTotal_DM"}, {"x.1/b", "flow", "SumTotal_MY"}};
  Bind();
  exchange.WriteCouplingOutputs({2001, 3, 4, 12}, {});
  exchange.WriteCouplingOutputs({2001, 3, 4, 24}, {.day = true});
  // All three periods end here, but the letters of the code choose: _DM keeps days and months, _MY
  // months and years.
  exchange.WriteCouplingOutputs(kDate, {true, true, true});
  EXPECT_THAT(FilesIn("x.1"),
              ElementsAre("SumTotal_EndOf_Day_2001_03_04_a", "SumTotal_EndOf_Day_2001_12_31_a",
                          "SumTotal_EndOf_Month_2001_12_a", "SumTotal_EndOf_Month_2001_12_b",
                          "SumTotal_EndOf_Year_2001_b", "a", "b", "ready.sem"));
  // Two exchanges of a grid of ones had been added up by then, and the third left this file alone.
  EXPECT_EQ(LoadGrid("x.1/SumTotal_EndOf_Day_2001_03_04_a").rows[0][0], 2);
}

TEST_F(CouplingExchangeTest, FetchesGridsAndClearsTheirFilesAway) {
  settings.read_grids = {{"x.1/a", "flow", 0, 0}, {"x.1/b", "flow", 0, 1}, {"x.1/c", "flow", 1, 2}};
  for (const auto& input : settings.read_grids) WriteText(input.file, AsciiGrid({{5, 6, kNodata}}));
  Bind();
  exchange.FetchExternalGrids({2001, 3, 4, 6});
  EXPECT_EQ(flow[1][1], 5);
  // The files have nodata in the third column. The fill code of 1, which only c has, puts the
  // value beside it there.
  EXPECT_EQ(flow[1][3], 6);
  // The last number of each entry decides what becomes of its file: 0 deletes it, 1 renames it
  // with the date, 2 leaves it. The semaphore file is gone as well.
  EXPECT_THAT(FilesIn("x.1"), ElementsAre(testing::MatchesRegex("b_2001_03_04_06_[0-9]+"), "c"));

  WriteText("x.1/a", "short");
  ExpectError([&] { exchange.FetchExternalGrids(kDate); }, 1001,
              "error reading x.1/a\nFehler beim Einlesen von externem Grid x.1/a\n");
  // With whole grids in place again, reading succeeds, and the error comes from the semaphore file
  // that the first fetch had already removed.
  for (const char* file : {"x.1/a", "x.1/b"})
    fs::copy("x.1/c", file, fs::copy_options::overwrite_existing);
  ExpectError([&] { exchange.FetchExternalGrids(kDate); }, 1001,
              "Fehler beim L\xF6schen der Semaphor-Datei x.1/ready.sem\n");
}

// Names are matched with their case. Each round adds a fault to the earlier ones, which shows the
// order of binding: grids to read, grids to write, then statistics.
TEST_F(CouplingExchangeTest, RefusesUnknownNames) {
  settings.write_statistics = {{"c", "Runoff", "Sum"}};
  ExpectError([&] { Bind(); }, 1004, "zozanl statistic with internal name \"Runoff\"\n");
  settings.write_grids = {{"b", "Flow", "Sum"}};
  ExpectError([&] { Bind(); }, 1004, "internal grid to write to b with internal name \"Flow\"\n");
  settings.read_grids = {{"a", "Flow"}};
  ExpectError([&] { Bind(); }, 1004, "internal grid to read from a, with internal name \"Flow\"\n");
}

}  // namespace
}  // namespace zoravi::test
