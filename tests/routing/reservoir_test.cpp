/*
 * Checks the dams and lakes of the routing at three depths: the release rule and the level table
 * as plain functions, dams inside a small network, and lakes that share their water with the
 * ponding grid. The network tests hand a control text to Build, advance hourly steps and compare
 * the rows of the output file with balances worked out by hand. Build starts a new network, but
 * the grids belong to the fixture and persist, so the lake tests change them between builds and
 * read the depths of the lake from them.
 */
#include <filesystem>

#include "routing/test_network.h"

namespace zoravi::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::Pointwise;
using ReservoirTest = NetworkTest;

// Columns of the output file, behind the date.
constexpr int kLevel = 0, kArea = 1, kVolume = 2, kIn = 3, kOut = 6, kGroundwater = 12,
              kEvaporation = 15, kRain = 18, kChange = 21, kAbstracted = 24, kError = 27;

// The rule text begins with its row count right behind the section header, and may go on with
// further sections, as LakeOf does.
std::string Dam(std::string_view rule, double volume = 0) {
  return fmt::format(
      "TG 10 (a=3.6 d=1) SP 1 (file = r.txt V0 = {} C0 = 0)\n[abstraction_rule_reservoir_1]\n{}",
      volume, rule);
}

TEST(RuleOutflow, InterpolatesWithinThePeriodAndSpills) {
  // Three rows, and three periods that end on days 60, 273 and 300; a row is a volume and one flow
  // for each period. The tab and the trailing word must not disturb the reading.
  const ControlFile control("c",
                            "[abstraction_rule_reservoir_1]\n3 60\t273 300\n"
                            "100 1 2 50\n200 3 6 90 text\n400 4 8 90\n");
  const RuleTable rule = RuleReader(control, "reservoir", 1, "").ReadTable();
  struct Case {
    ModelDate date;
    double volume, inflow, outflow;
  };
  // Between two rows the slope is a float: 2 / 100 m³/s per m³ is 0.02F.
  for (const Case& c :
       std::vector<Case>{{{2004, 3, 1, 1}, 150, 0, 1 + 50 * double{0.02F}},  // day 60
                         {{2004, 3, 2, 1}, 150, 0, 2 + 50 * double{0.04F}},
                         {kInitialPass, 300, 0, 3 + 100 * double{0.005F}},
                         {{2001, 1, 1, 1}, 100, 0, 0},
                         {{2001, 1, 1, 1}, 300, 10, 3 + 100 * double{0.005F}},
                         {{2001, 1, 1, 1}, 300, 11, 11},
                         {{2001, 12, 31, 1}, 150, 0, 15},
                         // Above the last row, a negative inflow keeps it from spilling.
                         {{2001, 1, 1, 1}, 500, -20, 3 + 300 * double{0.005F}}}) {
    // The step lasts 10 s. A release is capped by the water at hand: on 31 December the last
    // column gives 50 + 50 * 0.4 = 70, but 150 m³ / 10 s allows 15. At 300 m³ an inflow of 10 just
    // reaches the top row, 300 + 10 * 10 = 400, and the rule holds; with 11 the sum is 410 and the
    // whole inflow passes. At the lowest row itself, 100 m³, nothing is released.
    EXPECT_DOUBLE_EQ(RuleOutflow(rule, c.date, c.volume, c.inflow, 10), c.outflow) << c.volume;
  }
  const ControlFile one_row("c", "[abstraction_rule_reservoir_1]\n1\n100 7\n");
  const RuleTable single = RuleReader(one_row, "reservoir", 1, "").ReadTable();
  // 500 - 50 * 10 leaves nothing to release. In the next case 95 + 1 * 10 = 105 exceeds the single
  // row at 100, so the inflow of 1 spills.
  EXPECT_EQ(RuleOutflow(single, {2001, 1, 1, 1}, 500, -50, 10), 0);
  EXPECT_EQ(RuleOutflow(single, {2001, 1, 1, 1}, 95, 1, 10), 1);
}

TEST_F(ReservoirTest, ActInSeriesAndTheLastOneSuppliesTheAbstractions) {
  Build(
      "TG 40 (a=3.6 d=1) SP 1 (file = r1.txt V0 = 1000 C0 = 0) SP 2 (file = r2.txt V0 = 7200 C0 = "
      "0)"
      " AL 1 (m = extern a.txt 0 0.25 9 m3/s)\n"
      "[abstraction_rule_reservoir_1]\n2 180\n0 3\n1e9 3\n[abstraction_rule_reservoir_2]\n2\n0 "
      "1\n1e9 1");
  Step();
  EXPECT_NEAR(Discharge(40), 1, 1e-6);
  EXPECT_NEAR(Series("r1.txt").at(0)[kVolume], 1000 + (4 - 3) * 3600, 0.01);

  // The second dam receives the 3 m³/s of the first and loses 0.5 m³/s to the abstraction: 7200 -
  // 1800 + 7200 = 12600 m³. A flow stands in m³, mm and m³/s in neighbouring columns; the mm stay
  // 0, like level and area, for a dam without a lake.
  std::vector<double> row(30);
  row[kVolume] = 7200 - 1800 + (3 - 1) * 3600;
  for (const auto& [column, flow] : {std::pair{kIn, 3.0}, {kOut, 1.0}, {kAbstracted, 0.5}}) {
    row[column] = flow * 3600;
    row[column + 2] = flow;
  }
  EXPECT_THAT(Series("r2.txt").at(0), Pointwise(DoubleNear(0.01), row));
  EXPECT_THAT(ReadText("r2.txt"),
              HasSubstr("\tErr[m3]\tErr[mm]\tErr[m3s]\nreservoir_2\nYY\tMM\tDD\tHH\tW[m]\tA[m2]\t"
                        "V[m3]\tQin[m3]\tQin[mm]\tQin[m3s]\tQout[m3]\t"));
}

TEST_F(ReservoirTest, WritesItsBufferWhenFullAndReportsAFailure) {
  Build(Dam("1\n0 0"));
  // Step 937 finds the buffer full and writes the 936 rows before it, so its own row is still
  // waiting. LoadSeries is used here because Series would flush first.
  Step(936);
  EXPECT_TRUE(LoadSeries("r.txt").empty());
  Step();
  EXPECT_EQ(LoadSeries("r.txt").size(), 936);
  EXPECT_THAT(Messages(), HasSubstr("flushing to disk: r.txt (262143 buffersize)\n"));

  std::filesystem::remove("r.txt");
  // Opening /dev/full succeeds but writing to it fails; the waiting row gives the flush something
  // to write. The plain file has to go first, as create_symlink does not replace one.
  std::filesystem::create_symlink("/dev/full", "r.txt");
  ExpectError([&] { routing->FlushBuffers(); }, 61, "error opening reservoir file r.txt\n");
}

TEST_F(ReservoirTest, RefusesMalformedRules) {
  ExpectRefusals({
      {Dam("\n1\n0 0"), 34, "found the end of the line, expected the number of rows"},
      {Dam("0"), 34, "found \"0\""},
      {Dam("1 rows\n0 0"), 34, "TG 10, SP 1): found \"rows\""},
      {Dam("2147483647\n0 0"), 34, "found \"[end]\", expected row 2"},
      {Dam("1 100 365\n0 0"), 34, "row 1 with a control value and 2 flow(s)"},
  });
}

// Levels run downwards from the top, without the bottom: 0.01 m apart for the first 4 m, 0.02 m
// for the next 10 m and 0.05 m below. From 120 m that makes 400 + 500 + 120 = 1020 rows; index 401
// is one step of 0.02 below 116, and index 901 one of 0.05 below 106.
TEST(TableLevels, GrowCoarserWithDepth) {
  EXPECT_EQ(TableLevels(102.5, 100).size(), 250);
  EXPECT_EQ(TableLevels(106, 100).size(), 500);
  const std::vector<double> levels = TableLevels(120, 100);
  ASSERT_EQ(levels.size(), 1020);
  EXPECT_DOUBLE_EQ(levels[401], 115.98);
  EXPECT_DOUBLE_EQ(levels[901], 105.95);
}

/// A lake of three cells of 12.5 m with beds at 100, 101 and 101.5 m, full at 102 m.
class LakeTest : public NetworkTest {
 protected:
  static constexpr double kCell = 156.25;  // m²

  // Bed and greatest ponding depth add up to 102 m in all three lake cells, as Build demands. The
  // fourth cell lies in subbasin 20, outside the lake. The runoff of 0.01 mm brings 0.01 m³/s, or
  // 36 m³ in a step.
  LakeTest() : NetworkTest({{10, 10, 10, 20}}, 12.5F) {
    run.AddGrid("zonegrid_soilmodel", {{10, 10, 10, 20}});
    run.AddGrid("lake_codes", {{1, 1, 1, kNodata}});
    run.AddGrid(kElevationModel, {{101, 100, 101.5F, 102}});
    run.AddGrid("max_ponding_storage", {{1000, 2000, 500, 0}});
    run.AddGrid("ponding_storage_top", 0);
    run.AddGrid("real_transpiration1", 2);
    run.AddGrid("lake_evaporation", 2);
    run.AddGrid("precipitation", 10);
    runoff.runoff[0] = 0.01F;
  }

  // The rule releases 0.005 m³/s, or 18 m³ in a step, whatever the volume. With read_grids at 1
  // the start volume comes from the ponding grid instead.
  static std::string LakeOf(double volume, int read_grids = 0) {
    return Dam(fmt::format("2\n0 0.005\n1e6 0.005\n[lake_model]\n1\n1\n0.1\n0.1\n{}", read_grids),
               volume);
  }
  float* Ponding() { return run.grid("ponding_storage_top")[1] + 1; }
  std::vector<float> Depths() { return {Ponding(), Ponding() + 4}; }
};

TEST_F(LakeTest, ExchangesItsWaterWithThePondingGrid) {
  // The land-use layers drew 3 mm from the lake, 2 of them the top one; the infiltration took 1 mm
  // from the rain, which the soil gave to the lake.
  run.grid("lake_evaporation") = ToGrid({{3, 3, 3, 0}});
  run.AddGrid("infiltration_excess", 1);
  Build(LakeOf(1.4 * kCell));
  EXPECT_THAT(ReadText("W_V_Table_01.dat"),
              testing::StartsWith("waterlevel-volume-table lake 1\nLevel[m a.s.l.]\tVolume[m^3]\n"
                                  "102\t546.875\n101.99\t542.18"));
  // 1.4 cell areas of water stand at 101.2 m: 1.2 m on the bed at 100 and 0.2 m on that at 101.
  EXPECT_THAT(Depths(), Pointwise(FloatNear(0.01F), {200.0F, 1200.0F, 0.0F, 0.0F}));

  run.AddGrid("baseflow", 1);  // counts only together with "q_down"
  // Each cell has 10 + 1 - 3 mm more, the dry one too.
  Ponding()[0] += 8;
  Ponding()[1] += 8 + 4;  // 4 mm that no module accounts for
  Ponding()[2] += 8;
  Step();
  // Sums over three cells are divided by the two wet ones: rain 3 * 11 / 2 = 16.5, evaporation 3 *
  // 3 / 2 = 4.5, and the unexplained 4 mm become an error of 2.
  const std::vector<double> row = Series("r.txt").at(0);
  const double volume = 1.428 * kCell + 36 - 18;
  EXPECT_NEAR(row[kVolume], volume, 0.01);
  EXPECT_NEAR(row[kLevel], 101 + (volume / kCell - 1) / 2, 1e-3);
  EXPECT_EQ(row[kArea], 2 * kCell);  // the third cell lies above the lake again
  // In mm over the two wet cells.
  EXPECT_THAT((std::vector{row[kRain + 1], row[kEvaporation + 1], row[kChange + 1], row[kError + 1],
                           row[kGroundwater]}),
              Pointwise(DoubleNear(1e-3), {16.5, 4.5, 12.0, 2.0, 0.0}));
  EXPECT_NEAR((Ponding()[0] + Ponding()[1]) / 1000 * kCell, volume, 0.01);
  EXPECT_NEAR(Ponding()[1] - Ponding()[0], 1000, 0.01);
}

TEST_F(LakeTest, TakesItsGroundwaterFromTheSeepageOrElseTheBaseflow) {
  run.AddGrid("baseflow", 1e-6F);
  GridStack& seepage = run.context.grids.RegisterGrid("q_down", "", {}).stack;
  seepage = GridStack(1, 4, 1);
  seepage[Cell{1, 1}][0] = 5e-6F;
  Build(LakeOf(1.4 * kCell));
  Step();
  // The net is 4e-6 m/s over a single cell area, 2.25 m³ in the hour. The third cell is dry at
  // this volume and adds nothing.
  EXPECT_NEAR(Series("r.txt").at(0)[kGroundwater], (5e-6 - 1e-6) * kCell * 3600, 1e-4);
}

TEST_F(LakeTest, StartsFromTheGridOrBeyondItsTable) {
  Build(LakeOf(99, 1));
  EXPECT_EQ(routing->network()[0].reservoirs[0].volume(), 0);
  EXPECT_THAT(Messages(), testing::Not(HasSubstr("routing the initialization")));
  // One depth is enough to set the level: 1750 mm on the bed at 100 m means 101.75 m, and the
  // other cells follow with 0.75 and 0.25 m, 2.75 in all.
  Ponding()[1] = 1750;
  Build(LakeOf(99, 1));
  EXPECT_NEAR(routing->network()[0].reservoirs[0].volume(), 2.75 * kCell, 1e-6);

  // The table ends at 3.5 cell areas, at 102 m; the other 3 raise all three cells by 1 m.
  Build(LakeOf(6.5 * kCell));
  EXPECT_THAT(Depths(), Pointwise(FloatNear(0.01F), {2000.0F, 3000.0F, 1500.0F, 0.0F}));
  Build(LakeOf(0));
  EXPECT_THAT(Depths(), ElementsAre(0, 0, 0, 0));
}

// Between the rows at 101.50 and 101.51 m the table takes the volume as linear in the level, yet
// the third cell, whose bed lies at 101.505 m, begins to fill on the way.
TEST_F(LakeTest, HoldsItsVolumeWhereABedLiesBetweenTheRowsOfItsTable) {
  run.grid(kElevationModel)[1][3] = 101.505F;
  run.grid("max_ponding_storage")[1][3] = 495;
  const double volume = 2.006 * kCell;  // at 101.503 m, on the first two cells
  Build(LakeOf(volume));
  // Read linearly, the table would place the volume at 101.5024 m, as its rows hold 2.0 and 2.025
  // cell areas, and the two cells would hold too little.
  EXPECT_THAT(Depths(), Pointwise(FloatNear(0.01F), {503.0F, 1503.0F, 0.0F, 0.0F}));

  Build(LakeOf(99, 1));
  EXPECT_NEAR(routing->network()[0].reservoirs[0].volume(), volume, 1e-3);
}

TEST_F(LakeTest, RefusesWhatIsNoLake) {
  const auto refused = [&](int code, std::string_view text) {
    ExpectError([&] { Build(LakeOf(0)); }, code, text);
  };
  float* const depths = run.grid("max_ponding_storage")[1];
  float* const codes = run.grid("lake_codes")[1];
  // A rim 10 mm off is still accepted; 20 mm, further down, is not.
  depths[3] = 510;
  Build(LakeOf(0));
  std::filesystem::remove("W_V_Table_01.dat");
  std::filesystem::create_directory("W_V_Table_01.dat");
  refused(225, "error opening W_V_Table_01.dat for writing");
  depths[3] = 520;
  refused(213, "Value at row 1, col 3 is 101.5\nbut first value of dhm for this lake was 102\n");
  codes[3] = kNodata;
  // The rim of this cell is 102 m as well, so that its subbasin alone is at fault.
  codes[4] = 1;
  refused(224, " Lake 1 must be located completely within subbasin 10.\n");
  codes[2] = codes[4] = kNodata;
  for (const float depth : {15.0F, 1e30F}) {
    depths[1] = depth;
    refused(225, "a depth from 0.02");
  }
  codes[1] = 2;
  refused(224, "SP 1: found no cell with the lake code 1");
}

}  // namespace
}  // namespace zoravi::test
