/*
 * Checks how input grids enter a run: the zone list built from the zone codes, the grids the
 * control file lists, the elevation model, and the glacier and lake codes. Apart from the
 * elevation test, which writes its own files, the tests build a small TestRun from rows of zone
 * codes, with kNo for a cell off the zones, and compare what the called functions return or leave
 * in the grids. Input that must be refused goes through ExpectError with an error number and a
 * piece of the message.
 */
#include "config/grids/input_grids.h"

#include <gmock/gmock.h>

#include <numeric>
#include <sstream>

#include "config/grids/glaciers_and_lakes.h"
#include "config/grids/zone_list.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr float kNo = kNodata;

TEST(ZoneList, IsSortedByTheWholePartOfTheCodes) {
  TestRun run({{7, kNo, 2.7, kNo}, {kNo, kNo, kNo, kNo}, {kNo, -0.5, 7, kNo}},
              {{1, 1, 2, 1}, {1, 1, 1, 1}, {1, 4, 1, 1}}, 500);
  const ZoneList& zones = run.context.zones.list;
  // Codes are cut toward zero, so -0.5 belongs to zone 0 and 2.7 to zone 2. Zone 7 has two cells
  // of weight 1, which is 2 of the total weight of 8, a share of 0.25.
  EXPECT_THAT(zones.records, ElementsAre(FieldsAre(0, 1, 4, 0.5), FieldsAre(2, 1, 2, 0.25),
                                         FieldsAre(7, 2, 2, 0.25)));
  EXPECT_EQ(zones.total_area, 2);
  EXPECT_EQ(zones.IndexOf(3), std::nullopt);
  EXPECT_THAT(run.context.raster.extent(1), FieldsAre(1, 3));
  // A row without zone cells ends before it begins, so a loop over its extent does nothing.
  EXPECT_THAT(run.context.raster.extent(2), FieldsAre(0, -1));
}

TEST(ZoneList, Limits) {
  std::vector<float> codes(16000);
  // The codes run from 16768 to 32767, which reaches the highest count and the highest code at
  // once.
  std::iota(codes.begin(), codes.end(), 16768);
  EXPECT_EQ(TestRun({codes}).context.zones.list.size(), 16000);
  codes.push_back(0);
  ExpectError([&] { TestRun run({codes}); }, 4, "too much zones in zones.asc, (max. 16000)!\n");
  ExpectError([] { TestRun run(Rows{{32768}}); }, 3, "invalid zone code in zones.asc");
  ExpectError([] { TestRun run(Rows{{-1}}); }, 3, "invalid zone code");
  ExpectError([] { TestRun run(Rows{{kNo}}); }, 7, "are NODATA!");

  const Grid below_nodata = ToGrid({{1, 255}});
  const Raster raster({2, 1, 0, 0, 1, 255}, below_nodata, "z.asc");
  ExpectError([&] { BuildZoneList(raster, nullptr); }, 3, "above the no-data value 255");
}

TEST(VariableGrids, AreReadOrFilledAndEndFebruaryByTheirCalendar) {
  TestRun run({{1, kNo, 1}});
  WriteText("b.asc", AsciiGrid({{3, kNo, kNo}}));
  // A relative area among them weighs the cells of their files.
  run.SetControlFile(
      "[variable_grids]\n3\na.grd a 0 5.0 text\n30\n0\nb.asc b 1 0\n0\n1\n"
      "r.grd RelCellArea 0 2\n0\n0\n");
  std::vector<GridOutput> outputs = ReadVariableGrids(run.context, Calendar::OfYear(2004));
  // The zone cell that has no value in b.asc takes the 3 of the other one, not the 0 from its
  // line.
  EXPECT_EQ(ToRows(run.grid("b")), (Rows{{3, kNo, 3}}));
  // In 2004 the month closes on day 29, so the sum holds both records: 5 + 5 = 10.
  for (const int day : {28, 29}) outputs[0].Record({2004, 2, day, 24});
  EXPECT_EQ(LoadGrid("a_0402.sum").rows, (Rows{{10, kNo, 10}}));
  EXPECT_EQ(LoadGrid("a_0402.sum").header.count, 2 * 2);

  run.SetControlFile("[variable_grids]\n1\na.grd a 0 text\n0\n0\n");
  ExpectError([&] { ReadVariableGrids(run.context, {}); }, 17, "file for vargrid 1 or");
}

TEST(GridMaximum, CountsEveryCellWithinTheRowExtents) {
  // The second cell lies between two valid ones, the last one beyond them.
  TestRun run({{1, kNo, 1, kNo}});
  EXPECT_EQ(GridMaximum(ToGrid({{-2e4F, 5e4F, -3e4F, 9e9F}}), run.context.raster), 5e4F);
  // The result is never below -9999, even if each cell in the extent is.
  EXPECT_EQ(GridMaximum(ToGrid({{-2e4F, -5e4F, -3e4F, 9e9F}}), run.context.raster), -9999);
  // With a limit of 1e4 the 5e4 is passed over, which leaves 300.
  EXPECT_EQ(GridMaximum(ToGrid({{300, 5e4F, 200, 9e9F}}), run.context.raster, 1e4), 300);
}

TEST(ElevationModel, OnlyTheZoneCellsNeedHeightsOfTheGround) {
  ScratchDirectory directory;
  const auto read = [](float off_zones, float on_zone) {
    WriteText("z.asc", AsciiGrid({{1, kNo, 1, kNo}}));
    WriteText("e.asc", AsciiGrid({{500, off_zones, on_zone, off_zones}}));
    std::ostringstream messages;
    RunContext run(messages);
    run.grids.RegisterGrid(kZoneGrid, "z.asc", Grid());
    MemoryGrid& elevation = run.grids.RegisterGrid(kElevationModel, "e.asc", Grid());
    ReadNamedGrids(run, {{&elevation}});
  };
  // 10000 itself is still a valid height.
  for (const float off_zones : {-32768.F, 3e7F, kNo}) read(off_zones, 10000);
  read(500, kNo);
  for (const float on_zone : {-32768.F, -1000.5F, 10000.5F}) {
    ExpectError(
        [&] { read(500, on_zone); }, 22,
        fmt::format("error in e.asc, row 1, column 3: found {:g}, expected an elevation", on_zone));
  }
}

TEST(GlaciersAndLakes, CellsWithoutThemBecomeNodata) {
  TestRun run({{1, 1, 1, 2, 2, kNo}});
  CheckIceFirnCodes(run.context);
  EXPECT_EQ(run.messages.str(), "ice-grid not found in memory (at position 2)\n");

  Grid& glacier = run.AddGrid("ice_firn", {{1, 2, 1.5, 0, -3, 1}});
  const Grid& lakes = run.AddGrid("lake_codes", {{0, -1, 2, 1, kNo, 0}});
  CheckIceFirnCodes(run.context);
  ClearCellsWithoutLake(run.context);
  EXPECT_EQ(ToRows(glacier), (Rows{{1, 2, 1.5, kNo, kNo, kNo}}));
  EXPECT_EQ(ToRows(lakes), (Rows{{kNo, kNo, 2, 1, kNo, kNo}}));

  // Zone 1 must be glacier in all its cells, so one cell without a code of 1 to 2 is refused.
  for (const float value : {0.F, 3.F, kNo}) {
    glacier[1][2] = value;
    ExpectError([&] { CheckIceFirnCodes(run.context); }, 59, "as an own subbasin");
  }
}

}  // namespace
}  // namespace zoravi::test
