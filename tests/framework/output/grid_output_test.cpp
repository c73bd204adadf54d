#include "framework/output/grid_output.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <utility>

#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using Files = std::map<std::string, float>;  // name and value of the first cell

class GridOutputTest : public testing::Test {
 protected:
  GridOutput Output(int write_code, std::string_view file = "./out.d/t.grd") {
    std::filesystem::remove_all("out.d");
    std::filesystem::create_directory("out.d");
    entry.file = file;
    return GridOutput(run.context.OutputContext("test"), entry, write_code);
  }

  void Step(GridOutput& output, const ModelDate& date, float value) {
    entry.data[1][1] = value;
    output.Record(date);
  }

  static Files Written() {
    Files files;
    for (const auto& file : std::filesystem::directory_iterator("out.d")) {
      const Rows rows = LoadGrid(file.path()).rows;
      EXPECT_EQ(rows[0][1], kNodata) << file;
      files[file.path().filename()] = rows[0][0];
    }
    return files;
  }

  TestRun run{{{1, kNodata, 1}, {1, 1, 1}}};  // the second row is only ever taken by Record
  MemoryGrid& entry = run.context.grids.RegisterGrid("t", "", run.context.raster.NewGrid());
};

TEST_F(GridOutputTest, EveryDigitOfTheWriteCode) {
  const std::pair<ModelDate, float> steps[] = {{{2004, 11, 30, 24}, 4},
                                               {{2004, 12, 31, 12}, 1},
                                               {{2004, 12, 31, 24}, 7},
                                               {{2005, 1, 1, 12}, 2}};
  run.context.time.end = {2005, 1, 1, 12};
  const std::pair<int, Files> cases[] = {
      {0, {}},
      {1, {{"t.grd", 2}}},
      {2, {{"t_1130.024", 4}, {"t_1231.012", 1}, {"t_1231.024", 7}, {"t_0101.012", 2}}},
      {3, {{"t.grd", 2}}},
      {4, {{"t.grd", 7}}},
      {5, {{"t_1130.024", 4}, {"t_1231.024", 7}}},
      {10, {{"t.sum", 14}}},
      {20, {{"t_0400.sum", 12}}},
      {30, {{"t_0411.sum", 4}, {"t_0412.sum", 8}}},
      {40, {{"t_0411.30s", 4}, {"t_0412.31s", 8}}},
      {53, {{"t.mit", 3.5}, {"t.grd", 2}}},
      {60, {{"t_0400.mit", 4}}},
      {70, {{"t_0411.mit", 4}, {"t_0412.mit", 4}}},
      {80, {{"t_0411.30m", 4}, {"t_0412.31m", 4}}},
      {100, {{"t.min", 1}}},
      {200, {{"t.max", 7}}},
      {10300, {{"t.min", 1}, {"t.max", 7}}},
      {496, {}},
  };
  // The walk that computes the grid may take its rows into the sums, here in every other step;
  // Record takes those that it has not taken.
  for (const bool walk_takes_rows : {false, true}) {
    for (const auto& [code, files] : cases) {
      GridOutput output = Output(code);
      bool takes = walk_takes_rows;
      for (const auto& [date, value] : steps) {
        entry.data[1][1] = value;
        if (std::exchange(takes, !takes && walk_takes_rows)) output.TakeRow(1);
        output.Record(date);
      }
      EXPECT_EQ(Written(), files) << "write code " << code
                                  << (walk_takes_rows ? ", rows taken" : "");
    }
  }
}

// A later part of the walk changes the grid after its rows are taken; rows that are not taken
// count as they are when the step is recorded.
TEST_F(GridOutputTest, KeptRowsAreWrittenAndSummedAsTheyWereTaken) {
  run.context.time.end = {2005, 1, 2, 24};
  GridOutput output = Output(11);
  output.KeepTakenRows();
  entry.data[1][1] = 5;
  entry.data[2][1] = 6;
  output.TakeRow(1);
  entry.data[1][1] = entry.data[2][1] = 7;
  output.Record({2005, 1, 1, 24});
  EXPECT_EQ(LoadGrid("out.d/t.grd").rows, (Rows{{5, kNodata, 0}, {7, 0, 0}}));

  entry.data[1][1] = 1;
  output.Record({2005, 1, 2, 24});
  EXPECT_EQ(LoadGrid("out.d/t.grd").rows[0][0], 1);
  EXPECT_EQ(LoadGrid("out.d/t.sum").rows, (Rows{{6, kNodata, 0}, {14, 0, 0}}));
}

TEST_F(GridOutputTest, TheShiftMovesTheDayEndAndFebruaryEndsOnThe28th) {
  run.context.time.min_to_int_end = 60;
  GridOutput output = Output(33);
  Step(output, {2000, 2, 28, 23}, 1);
  Step(output, {2000, 2, 29, 23}, 2);
  Step(output, {2000, 3, 31, 23}, 4);
  EXPECT_EQ(Written(), (Files{{"t_0002.sum", 1}, {"t_0003.sum", 6}}));
}

TEST_F(GridOutputTest, VegetationPeriodOfTheLayerInTheFileName) {
  GridOutput lacking = Output(1000);
  ExpectError([&] { lacking.Record({}); }, 33, "VegetationStart1 not found");

  Grid& start = run.AddGrid("VegetationStart2", 100);
  Grid& stop = run.AddGrid("VegetationStop2", -1);
  run.AddGrid("VegetationDuration2", {{2, kNodata, 0}, {2, 2, 2}});
  for (const auto& [code, name, value] : {std::tuple{1000, "t_Layer_2_0005_vegper.sum", 8.F},
                                          {2000, "t_Layer_2_0005_vegper.mit", 4.F}}) {
    GridOutput output = Output(code, "out.d/t_Layer_2.grd");
    ModelDate date = {2005, 6, 1, 24};
    const auto step = [&](float start_day, float stop_day, float amount) {
      start.Fill(start_day);
      stop.Fill(stop_day);
      Step(output, date, amount);
      ++date.day;
    };
    // As the land-use update marks them in the step, before the grid is recorded.
    const auto mark = [&](bool& flag) {
      flag = true;
      entry.vegetation_marked_on = date;
      entry.vegetation_period_year = date.year;
    };
    mark(entry.vegetation_period_starts);
    step(100, -1, 50);  // cleared with the start of the balance
    step(-1, -1, 60);
    step(100, -1, 3);
    step(100, -1, 5);
    mark(entry.vegetation_period_ended);
    step(100, 200, 70);
    EXPECT_EQ(Written(), (Files{{name, value}}));
  }
  EXPECT_EQ(LoadGrid("out.d/t_Layer_2_0005_vegper.mit").rows[0][2], kNodata) << "no duration";
}

// A grid recorded before the update meets its marks in the next step: the period that ended on
// 31 December 2004 is written on 1 January under 2004, without the value of that day, and a period
// that starts after 29 December begins with the value of the 30th.
TEST_F(GridOutputTest, VegetationPeriodMarkedInTheStepBefore) {
  run.AddGrid("VegetationStart1", 0);
  run.AddGrid("VegetationStop1", 0);
  run.AddGrid("VegetationDuration1", 1);
  GridOutput output = Output(1000);
  const auto mark_after = [&](bool& flag, const ModelDate& date) {
    flag = true;
    entry.vegetation_marked_on = date;
    entry.vegetation_period_year = date.year;
  };
  Step(output, {2004, 12, 29, 24}, 50);
  mark_after(entry.vegetation_period_starts, {2004, 12, 29, 24});
  Step(output, {2004, 12, 30, 24}, 3);
  Step(output, {2004, 12, 31, 24}, 5);
  mark_after(entry.vegetation_period_ended, {2004, 12, 31, 24});
  Step(output, {2005, 1, 1, 24}, 70);
  EXPECT_EQ(Written(), (Files{{"t_0004_vegper.sum", 8}}));
}

}  // namespace
}  // namespace zoravi::test
