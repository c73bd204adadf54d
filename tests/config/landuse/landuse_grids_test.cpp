#include "config/landuse/landuse_grids.h"

#include <gmock/gmock.h>

#include <cstring>

#include "config/landuse/daily_albedo.h"
#include "config/landuse/landuse_update.h"
#include "framework/grid/walk.h"
#include "support/expect_error.h"
#include "support/landuse_texts.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::FloatEq;

constexpr Cell kFirst{1, 1};
constexpr Cell kSecond{1, 2};
constexpr std::string_view kTreeDays = "JulDays = 10 -1 20 340;";

ModelDate DayOf2001(int day, int hour = 24) {
  int month = 1;
  while (day > Calendar().DaysInMonth(month)) day -= Calendar().DaysInMonth(month++);
  return {2001, month, day, hour};
}

/// Two valid cells at 400 m, with the first and the second entry of a table, and one outside.
class LanduseTest : public testing::Test {
 protected:
  LanduseTest() {
    run.AddGrid(kElevationModel, 400);
    run.AddGrid("landuse", {{1, 2, kNodata}});
    run.AddGrid("albedo", {{9, 9, 9}});
  }

  void Build(const std::string& first, const std::string& second, int start_day = 1) {
    tables.landuse = LanduseTable({first, second});
    run.context.time.start = DayOf2001(start_day);
    grids.emplace(run.context, tables);
    update.emplace(run.context, *grids);
  }

  void AddSoilModel() {
    run.AddGrid("available_soil_moisture", 100);
    run.AddGrid("soil_storage", 0.6F);
    run.AddGrid("soil_storage_old", 0);
    run.AddGrid("saturated_soil_partition", 0);
    run.AddGrid("inaktive_field_capacity", 0);
    run.AddGrid("inaktive_soil_moisture", 1);
    update->LinkSoilModel();
  }

  void RunDays(int first, int last, int steps_per_day = 1) {
    for (int day = first; day <= last; ++day) {
      for (int step = 1; step <= steps_per_day; ++step) {
        update->AddStepTemperature(kMinutesPerDay / steps_per_day);
        update->UpdateLanduseParameters(DayOf2001(day, 24 * step / steps_per_day));
      }
    }
  }

  std::vector<float> Row(std::string_view name) { return ToRows(run.grid(name))[0]; }

  /// As the snow model's walk renews it in a step.
  const Grid& AlbedoOf(LanduseAlbedo& albedo, const ModelDate& date) {
    albedo.Begin(date);
    ForEachRow(run.context.raster, [&](int row) { albedo.RenewRow(row); });
    return albedo.grid();
  }

  TestRun run{{{1, 1, kNodata}}};
  ParameterTables tables;
  std::optional<LanduseGrids> grids;
  std::optional<LanduseUpdate> update;
};

TEST_F(LanduseTest, SetUpFillsClampsAndWritesOneLayer) {
  Build(Block(1, "RootDepth = 0 0; VCF = 1.2 1.2; rs_evaporation = -5 -5;"),
        std::string(kOneLineRow), 135);
  std::vector<std::string> names;
  run.context.grids.ForEachEntry([&](const MemoryGrid& entry) { names.push_back(entry.name); });
  EXPECT_THAT(
      names,
      ElementsAre(kZoneGrid, kElevationModel, "landuse1", "albedo", "SurfaceEvaporationResistance",
                  "root_depth1", "vegetation_coverage_degree1", "leaf_area_index1",
                  "SurfaceCanopyResistance1", "SurfaceIntercepResistance1", "RoughnessLength1",
                  "VegetationStart1", "VegetationStop1", "VegetationDuration1"));
  const auto file = [](const std::string& name) { return LoadGrid(name).rows[0]; };
  EXPECT_THAT(file("root_depth1"), ElementsAre(0.01F, FloatEq(0.4625F), kNodata));
  EXPECT_THAT(file("vegetation_coverage_degree1"), ElementsAre(1, FloatEq(0.8625F), kNodata));
  EXPECT_THAT(file("leaf_area_index1"), ElementsAre(0.175F, 2.25F, kNodata));
  EXPECT_THAT(file("SurfaceCanopyResistance1"), ElementsAre(84.75F, 50, kNodata));
  EXPECT_THAT(file("SurfaceIntercepResistance1"), ElementsAre(20, 20, kNodata));
  EXPECT_THAT(file("SurfaceEvaporationResistance"), ElementsAre(0, 200, kNodata));
  EXPECT_THAT(file("RoughnessLength1"), ElementsAre(1.175F, FloatEq(0.1625F), kNodata));
  EXPECT_THAT(Row("albedo"), ElementsAre(FloatEq(0.1175F), 0.25F, 9));
}

TEST_F(LanduseTest, SetUpFailures) {
  run.grid(kElevationModel)[kSecond] = 2400.5;
  ExpectError([&] { Build(Block(1, ""), Block(8, "AltDep = 0 0.125;"), 32); }, 152,
              "and 366)\nCoordinates: i=1, j=2\nLayer=1\nAltitude=2400.5m\nJulday=32\n"
              "Landuse Code=8\nTStart=-1\n");
  // The failed set-up has left a grid "landuse1" behind, as if the control file had named one.
  ExpectError([&] { Build(Block(1, ""), Block(2, "")); }, 31, "under the name landuse1");
}

TEST_F(LanduseTest, NeedsAnAlbedoGridUnlessThereIsNoLanduse) {
  run.context.grids.FindEntry("albedo")->name = "other";
  ExpectError([&] { Build(Block(1, ""), Block(2, "")); }, 12, "Albedo Grid not found");

  run.context.grids.FindEntry("landuse1")->name = "other";
  Build(Block(1, ""), Block(2, ""));
  AddSoilModel();
  RunDays(1, 1);
  EXPECT_EQ(run.context.grids.FindGrid("root_depth1"), nullptr);
}

TEST_F(LanduseTest, TreesAreBareInTheFirstJanuary) {
  Build(Block(1, kTreeDays, "DynamicPhenology_2"), Block(2, ""), 25);
  EXPECT_THAT(Row("Pheno_start1"), ElementsAre(-1, 0, kNodata));
  EXPECT_THAT(Row("FStar_ForcingThreshold1"), ElementsAre(30, 0, kNodata));
  EXPECT_THAT(Row("SumOfChillingUnits1"), ElementsAre(0, 0, kNodata));
  EXPECT_EQ(run.grid("leaf_area_index1")[kFirst], 0);
  EXPECT_EQ(run.context.grids.FindEntry("MultipleStartTimes1"), nullptr);

  // Forcing alone serves until the chilling season begins.
  AddSoilModel();
  ExpectError([&] { RunDays(25, 25); }, 33, "could not find grid with label \"temperature\". \n");
  run.AddGrid("temperature", 18.4F);
  RunDays(25, 304, 4);
  EXPECT_EQ(run.grid("Pheno_start1")[kFirst], 62);
  EXPECT_TRUE(tables.landuse.entries[0].forcing_only);
  RunDays(305, 305, 4);
  EXPECT_FALSE(tables.landuse.entries[0].forcing_only);
}

TEST_F(LanduseTest, LateStartIsInLeafAndSuppliedStatesAreKept) {
  run.AddGrid("Pheno_start1", {{-1, 111, 5}});
  run.AddGrid("SumOfChillingUnits1", {{-1, 40, 5}});
  run.AddGrid("VegetationStart1", {{77, -1, 5}});
  Build(Block(1, kTreeDays, "DynamicPhenology_2"), Block(2, kTreeDays, "DynamicPhenology_2"), 151);
  EXPECT_THAT(Row("Pheno_start1"), ElementsAre(130, 111, kNodata));
  EXPECT_THAT(Row("VegetationStart1"), ElementsAre(77, 0, kNodata));
  EXPECT_TRUE(tables.landuse.entries[0].forcing_only);
  EXPECT_FALSE(tables.landuse.entries[1].forcing_only);
}

TEST_F(LanduseTest, WithDailyStepsThePhenologyIsADayBehind) {
  Build(Block(1, kTreeDays, "DynamicPhenology_1"), Block(2, ""));
  AddSoilModel();
  run.AddGrid("temperature", 18.4F);
  RunDays(1, 60);
  EXPECT_EQ(run.grid("SumOfForcingUnits1")[kFirst], 0);
  RunDays(61, 72);
  EXPECT_EQ(run.grid("Pheno_start1")[kFirst], 62);
  EXPECT_FLOAT_EQ(run.grid("leaf_area_index1")[kFirst], 1.5F);
}

TEST_F(LanduseTest, FebruaryIsThatOfTheEndYearAsItWasRead) {
  run.context.time.end = {2004, 12, 31, 24};
  run.context.time.calendar = Calendar::OfYear(2004);
  Build(Block(1, kTreeDays, "DynamicPhenology_1"), Block(2, ""));
  AddSoilModel();
  run.AddGrid("temperature", 18.4F);
  RunDays(1, 62);
  run.context.time.end = DayOf2001(63);  // as when the data end early, or the operator stops
  RunDays(63, 63);
  // From day 60 on the forcing adds 14.2 a day and passes 30 on the third, which counts 61, 62
  // and 63 with a February of 29 days: the day ends of 2, 3 and 4 March.
  EXPECT_EQ(run.grid("Pheno_start1")[kFirst], 63);
}

TEST_F(LanduseTest, StartTimesAreWrittenAtBothEndsOfTheRun) {
  const std::string crop =
      Block(1, "JulDays = 1 150 366; ForcingThreshold = -1 100 -1;", "DynamicPhenology_3");
  Build(crop, Block(2, ""));
  AddSoilModel();
  run.AddGrid("temperature", 10);
  RunDays(1, 20, 2);
  grids->WriteFinalStartTimes();

  const auto values = [](const std::string& path) {
    const std::string bytes = ReadText(path).substr(sizeof(GridFileHeader));
    std::vector<float> stack(bytes.size() / sizeof(float));
    std::memcpy(stack.data(), bytes.data(), bytes.size());
    return stack;
  };
  EXPECT_THAT(values("MultipleStartTimes1_Start"),
              ElementsAre(0, 1, -1, 366, 0, 0, 100, 300, kNodata, 0,  //
                          0, kNodata, kNodata, kNodata, 0));
  EXPECT_EQ(values("MultipleStartTimes1_End").at(2), 11);

  run.context.grids.FindEntry("landuse1")->name = "landuse";
  ExpectError([&] { Build(crop, Block(2, "")); }, 29, "under the name MultipleStartTimes1");
}

TEST_F(LanduseTest, RootZoneFollowsTheDeepestLayerAndKeepsItsWater) {
  tables.multilayer.entries = {{.landuse_codes = {1, 2}}, {.landuse_codes = {1, -9999}}};
  Build(Block(1, "RootDepth = 0.2 0.1;"), Block(2, "RootDepth = 1 0.5;"), 100);
  AddSoilModel();
  RunDays(100, 300);
  EXPECT_THAT(Row("root_depth2"), ElementsAre(0.5, kNodata, kNodata));
  EXPECT_THAT(Row("VegetationDuration2"), ElementsAre(201, kNodata, kNodata));
  EXPECT_THAT(Row("albedo"), ElementsAre(0.2F, 0.2F, 9));
  EXPECT_NEAR(run.grid("available_soil_moisture")[kFirst], 50, 1e-3);
  EXPECT_NEAR(run.grid("inaktive_field_capacity")[kSecond], 50, 1e-3);

  run.grid("soil_storage")[kFirst] = 0.2F;
  RunDays(301, 365);
  const auto at = [&](std::string_view name) { return run.grid(name)[kFirst]; };
  EXPECT_NEAR(at("available_soil_moisture"), 50 + 50.0 * 65 / 166, 1e-3);
  EXPECT_NEAR(at("available_soil_moisture") * at("soil_storage") +
                  at("inaktive_field_capacity") * at("inaktive_soil_moisture"),
              50 * 0.2 + 50 * 0.6, 1e-3);
  EXPECT_EQ(at("soil_storage_old"), at("soil_storage"));
}

TEST_F(LanduseTest, VegetationPeriodIsCountedMarkedAndReset) {
  Build(Block(1,
              "StartVegetationPeriodForBalance = 1; StopVegetationPeriodForBalance = 2;"
              "JDVegetationResetForBalance = 320; JDVegetationWriteForBalance = 310;"),
        Block(2, ""));
  AddSoilModel();
  const MemoryGrid& any = *run.context.grids.FindEntry("albedo");
  RunDays(1, 309, 2);
  EXPECT_THAT(Row("VegetationStart1"), ElementsAre(100, 0, kNodata));
  EXPECT_THAT(Row("VegetationStop1"), ElementsAre(300, 0, kNodata));
  EXPECT_THAT(Row("VegetationDuration1"), ElementsAre(400, 618, kNodata));
  EXPECT_FALSE(any.vegetation_period_ended);

  RunDays(310, 310, 2);
  EXPECT_TRUE(any.vegetation_period_ended);
  EXPECT_FALSE(any.vegetation_period_starts);
  RunDays(311, 320, 2);
  EXPECT_TRUE(any.vegetation_period_starts);
  EXPECT_THAT(Row("VegetationStart1"), ElementsAre(-1, 0, kNodata));
  EXPECT_THAT(Row("VegetationDuration1"), ElementsAre(0, 640, kNodata));
}

/// Steps a day, and the first day, step and stop of the vegetation period, and its steps.
struct ForcedPeriod {
  int steps_per_day;
  float start, stop, duration;
};

class ForcedPeriodTest : public LanduseTest, public testing::WithParamInterface<ForcedPeriod> {};

// 10 K d a day from the sum of 0 on day 1 reach 100 with the end of day 11 and 300 with the end of
// day 31. With daily steps the phenology of a day end goes by the day before.
INSTANTIATE_TEST_SUITE_P(DailyAndHalfDaily, ForcedPeriodTest,
                         testing::Values(ForcedPeriod{1, 12, 32, 20},
                                         ForcedPeriod{2, 11, 31, 1 + 19 * 2 + 1}));

TEST_P(ForcedPeriodTest, VegetationPeriodEndsWhenForcingReachesItsStop) {
  Build(Block(1,
              "JulDays = 1 150 200 366; ForcingThreshold = -1 100 300 -1;"
              "StartVegetationPeriodForBalance = 2; StopVegetationPeriodForBalance = 3;",
              "DynamicPhenology_3"),
        Block(2, ""));
  AddSoilModel();
  run.AddGrid("temperature", 10);
  RunDays(1, 60, GetParam().steps_per_day);
  EXPECT_EQ(run.grid("VegetationStart1")[kFirst], GetParam().start);
  EXPECT_EQ(run.grid("VegetationStop1")[kFirst], GetParam().stop);
  EXPECT_EQ(run.grid("VegetationDuration1")[kFirst], GetParam().duration);
}

/// A cell, and what `ForcedPeriod` holds.
struct CellPeriod {
  Cell cell;
  ForcedPeriod period;
};

class PhenologicalPeriodTest : public LanduseTest,
                               public testing::WithParamInterface<CellPeriod> {};

// From day 60 on the forcing adds 14.2 a day and passes 30 on the third, day 62, which the
// phenology of the day end of 62 counts, and with daily steps that of 63. The fixpoints then lie
// on days 10, 62 and 82. The first cell's period runs from the phenological start to day 82, the
// second cell's from day 10 to the phenological start; each counts its steps up to its stop.
INSTANTIATE_TEST_SUITE_P(DailyAndHalfDaily, PhenologicalPeriodTest,
                         testing::Values(CellPeriod{kFirst, {1, 63, 82, 82 - 63}},
                                         CellPeriod{kSecond, {1, 10, 63, 63 - 10}},
                                         CellPeriod{kFirst, {2, 62, 82, 1 + (81 - 62) * 2 + 1}},
                                         CellPeriod{kSecond, {2, 10, 62, 1 + (61 - 10) * 2 + 1}}));

TEST_P(PhenologicalPeriodTest, VegetationPeriodFollowsThePhenologicalStart) {
  const auto block = [](int code, int start, int stop, std::string_view method) {
    return Block(code,
                 fmt::format("{} StartVegetationPeriodForBalance = {};"
                             "StopVegetationPeriodForBalance = {};",
                             kTreeDays, start, stop),
                 method);
  };
  // The second cell follows the first variant too, as its chilling season begins on day 305.
  Build(block(1, 2, 3, "DynamicPhenology_1"), block(2, 1, 2, "DynamicPhenology_2"));
  AddSoilModel();
  run.AddGrid("temperature", 18.4F);
  const auto [cell, period] = GetParam();
  RunDays(1, 100, period.steps_per_day);
  EXPECT_EQ(run.grid("Pheno_start1")[cell], 62);
  EXPECT_EQ(run.grid("VegetationStart1")[cell], period.start);
  EXPECT_EQ(run.grid("VegetationStop1")[cell], period.stop);
  EXPECT_EQ(run.grid("VegetationDuration1")[cell], period.duration);
}

/// Whether a step ends the vegetation period of the balances, and with the year of which day.
class BalanceMarkTest : public LanduseTest {
 protected:
  std::optional<int> YearEndedBy(const ModelDate& date) {
    MemoryGrid& any = *run.context.grids.FindEntry("albedo");
    any.vegetation_period_ended = false;
    update->UpdateLanduseParameters(date);
    if (!any.vegetation_period_ended) return std::nullopt;
    EXPECT_EQ(any.vegetation_marked_on, date);
    return any.vegetation_period_year;
  }
};

// The period ends with day 365 of the held date: with the soil model that of the step, so 30
// December in a leap year.
TEST_F(BalanceMarkTest, WithTheSoilModelTheDayOfTheStepEndsThePeriod) {
  Build(Block(1, ""), Block(2, ""));
  AddSoilModel();
  EXPECT_EQ(YearEndedBy({2000, 12, 30, 24}), 2000);
  EXPECT_EQ(YearEndedBy({2000, 12, 31, 24}), std::nullopt);
  EXPECT_EQ(YearEndedBy({2001, 1, 1, 24}), std::nullopt);
  EXPECT_EQ(YearEndedBy({2001, 12, 30, 24}), std::nullopt);
  EXPECT_EQ(YearEndedBy({2001, 12, 31, 24}), 2001);
}

// Without it the date of the step before, so that the period of 2001 ends on 1 January 2002.
TEST_F(BalanceMarkTest, WithoutItTheDayOfTheStepBefore) {
  Build(Block(1, ""), Block(2, ""));
  EXPECT_EQ(YearEndedBy({2000, 12, 30, 24}), std::nullopt);
  EXPECT_EQ(YearEndedBy({2000, 12, 31, 24}), 2000);
  EXPECT_EQ(YearEndedBy({2001, 12, 31, 24}), std::nullopt);
  EXPECT_EQ(YearEndedBy({2002, 1, 1, 24}), 2001);
}

TEST_F(LanduseTest, WithoutASoilModelOnlyThePlainFormMovesTheSeason) {
  Build(Block(1, kTreeDays, "DynamicPhenology_1"), Block(2, ""), 100);
  run.AddGrid("temperature", 18.4F);
  RunDays(200, 200);
  EXPECT_EQ(run.messages.str(), "   actual parameters 19.7.2001 24. h\n");
  EXPECT_EQ(run.grid("leaf_area_index1")[kSecond], 0);

  run.AddGrid("MeanThetaInRootZone", (150 + 3.5F) / 2);
  update.emplace(run.context, *grids);
  for (const int hour : {12, 24}) update->UpdateLanduseParametersPlain(DayOf2001(200, hour), 720);
  EXPECT_EQ(run.grid("leaf_area_index1")[kSecond], 0.5);
  EXPECT_NEAR(run.grid("SumOfForcingUnits1")[kFirst], 7.1, 1e-4);
}

TEST_F(LanduseTest, CellsShareTheSeasonOnlyWhereTheirFixpointsFallOnTheSameDays) {
  // At 900 m the second fixpoint comes 50 days later, on day 350.
  run.grid("landuse")[kSecond] = 1;
  run.grid(kElevationModel)[kSecond] = 900;
  Build(Block(1, "AltDep = 0 0.1;"), Block(2, ""));
  DailyLanduseAlbedo albedo(run.context, *grids);
  EXPECT_THAT(ToRows(AlbedoOf(albedo, DayOf2001(200, 12)))[0],
              ElementsAre(FloatEq(0.15F), FloatEq(0.14F), kNodata));
  update->UpdateLanduseParametersPlain(DayOf2001(200), kMinutesPerDay);
  EXPECT_THAT(Row("leaf_area_index1"), ElementsAre(0.5F, FloatEq(0.4F), kNodata));
  EXPECT_THAT(Row("albedo"), ElementsAre(FloatEq(0.15F), FloatEq(0.14F), 9));
}

// The land-use grids of a row are up to date when the row is taken: the parameters of the new day,
// and the mean temperature begun afresh for it.
TEST_F(LanduseTest, EachRowIsTakenOnceTheEndOfTheDayHasSetIt) {
  run.grid("landuse")[kSecond] = 1;
  run.grid(kElevationModel)[kSecond] = 900;
  Build(Block(1, "AltDep = 0 0.1;"), Block(2, kTreeDays, "DynamicPhenology_1"));
  AddSoilModel();
  run.AddGrid("temperature", 18.4F);
  update->AddStepTemperature(kMinutesPerDay);
  const auto valid_cells = [&](std::string_view name, int row) {
    const float* const values = run.grid(name)[row];
    return std::vector<float>(values + 1, values + 3);
  };
  std::vector<float> leaf_area_index;
  std::vector<float> mean_temperature;
  update->UpdateLanduseParameters(DayOf2001(200), [&](int row) {
    leaf_area_index = valid_cells("leaf_area_index1", row);
    mean_temperature = valid_cells("TemperatureAVG", row);
  });
  // At 900 m the second fixpoint comes 50 days later, on day 350.
  EXPECT_THAT(leaf_area_index, ElementsAre(0.5F, FloatEq(0.4F)));
  EXPECT_THAT(mean_temperature, ElementsAre(0, 0));
}

TEST_F(LanduseTest, AFixpointThatLeavesTheYearAfterSetUpEndsTheRun) {
  run.grid("landuse")[kSecond] = 1;
  Build(Block(1, "AltDep = 0 0.1;"), Block(2, ""));
  run.grid(kElevationModel)[kSecond] = 1100;  // as a lake bed can be lowered
  const std::string_view message =
      "altitude correction resulted in a Julian day of 370 for fix point 2";
  DailyLanduseAlbedo albedo(run.context, *grids);
  ExpectError([&] { AlbedoOf(albedo, DayOf2001(200, 12)); }, 152, message);
  ExpectError([&] { update->UpdateLanduseParametersPlain(DayOf2001(200), kMinutesPerDay); }, 152,
              message);
}

TEST_F(LanduseTest, AlbedoFollowsTheDateAndThePhenology) {
  Build(Block(1, kTreeDays, "DynamicPhenology_1"), Block(2, ""));
  run.context.time.min_to_int_end = 60;
  DailyLanduseAlbedo albedo(run.context, *grids);
  EXPECT_FLOAT_EQ(AlbedoOf(albedo, DayOf2001(100, 1))[kSecond], 0.1F);
  EXPECT_FLOAT_EQ(AlbedoOf(albedo, DayOf2001(200, 1))[kSecond], 0.15F);
  // The albedo stays as the first step of a day found it. These steps end an hour after their
  // records, so the step of hour 24 is the first of a day.
  run.grid("Pheno_start1")[kFirst] = 190;
  EXPECT_FLOAT_EQ(AlbedoOf(albedo, DayOf2001(200, 2))[kFirst], 0.1F);
  EXPECT_FLOAT_EQ(AlbedoOf(albedo, DayOf2001(200, 23))[kFirst], 0.1F);
  EXPECT_FLOAT_EQ(AlbedoOf(albedo, DayOf2001(200, 24))[kFirst], 0.25F);
}

}  // namespace
}  // namespace zoravi::test
