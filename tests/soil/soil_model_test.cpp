/*
 * Runs whole soil models on small rasters and checks their grids, runoff, series, log and messages
 * against figures worked out by hand. A test changes grids and control file values on a SoilRun,
 * calls Start, which builds the model and its start state, and then calls Step for hours of input
 * water. Start converts some grids in place, so the same grid holds other units before and after
 * it. Faults are recognised by their error code and a part of the text. Many expected numbers rest
 * on the defaults in SoilRun and shift when those change.
 */
#include "soil/soil_model.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "soil_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::Pointwise;

constexpr float kNone = kNodata;
// Cells count rows and columns from 1, whereas the vectors of ToRows count from 0, so kSecond is
// ToRows(grid)[0][1].
constexpr Cell kFirst{1, 1};
constexpr Cell kSecond{1, 2};

// Pointwise also demands equal lengths, so a missing or extra subbasin fails the comparison. The
// tolerance is absolute and leaves room for float rounding.
auto Near(const std::vector<float>& values) { return Pointwise(FloatNear(1e-4F), values); }

// The weights give a mean topographic index of 0.25 * 8 + 0.75 * 4 = 5 and a mean soil moisture of
// 0.25 * 40 + 0.75 * 120 = 100 mm. Unweighted means would be 6 and 80, and the figures below would
// not come out.
TEST(SoilModel, StartValuesAreMeansByArea) {
  SoilRun run({{1, 1}}, {{0.25, 0.75}});
  run.grid("topographic_faktor") = ToGrid({{8, 4}});
  run.grid("available_soil_moisture") = ToGrid({{40, 120}});
  run.values["Tkorr"] = "1e-7";
  run.values["SUZini"] = "8";
  run.Start();

  // Start replaces the index by its distance from the mean times m, which is 0.05 m or 50 mm: 50 *
  // (8 - 5) = 150 and 50 * (4 - 5) = -50. A cell's deficit is the mean of 100 mm less that value,
  // so the first cell starts below zero.
  EXPECT_THAT(ToRows(run.grid("topographic_faktor"))[0], Near({150, -50}));
  EXPECT_THAT(ToRows(run.grid("saturation_deficite"))[0], Near({-50, 150}));
  EXPECT_THAT(ToRows(run.grid("hydraulic_conductivity"))[0], Near({2, 2}));
  // Baseflow has the mean index 5 and the mean deficit over m, 100 / 50 = 2, in its exponent.
  // Interflow drains the 8 mm of SUZini for one hour with a recession time of 10 hours, hence
  // e^-0.1.
  EXPECT_NEAR(run.runoff()[0], 360 * std::exp(-5 - 2) + 8 * (1 - std::exp(-0.1)), 1e-6);
}

TEST(SoilModel, HasItsOwnSubbasinsAndComputesOnlyTheCellsOfTheZoneGrid) {
  SoilRun run({{1, kNone, 1, 1, kNone}});
  run.grid("zonegrid_soilmodel") = ToGrid({{32767, 0, 0, 0, 9}});
  run.values["codes"] = "0 32767";
  // With two codes the table has two columns, so its rows need two values. QDsnow is not in the
  // loop because it gets a different value for each subbasin.
  for (const char* row : {"m", "Tkorr", "Kkorr", "k_ELS_QD", "SHmax", "k_ELS_QI", "k_ELS_QBB",
                          "alpha", "QBBini", "SUZini", "SDini", "Pgrenz", "Rrueck"}) {
    run.values[row] += " " + run.values[row];
  }
  run.values["QDsnow"] = "0.5 0.25";
  run.CoverWithSnow();

  const ZoneList& list = run.Start()->GetSubbasinRunoff()->subbasins;
  // The records are ordered by code, though 32767 comes first on the raster. The runoff vector
  // below follows the same order.
  EXPECT_THAT(list.records, ElementsAre(testing::FieldsAre(0, 3, 3, 0.75),
                                        testing::FieldsAre(32767, 1, 1, 0.25)));
  EXPECT_DOUBLE_EQ(list.total_area, 0.04);
  // Of 4 mm, subbasin 0 sends off 0.5 * 4 = 2 and subbasin 32767 sends off 0.25 * 4 = 1. The rest
  // stays in the precipitation grid as 2 and 3, while columns 2 and 5, which have no data in the
  // zone grid, keep their 4.
  EXPECT_THAT(run.Step(4), Near({2, 1}));
  EXPECT_THAT(ToRows(run.grid("directflow"))[0], Near({1, kNone, 2, 2, kNone}));
  EXPECT_THAT(ToRows(run.grid("precipitation"))[0], Near({3, 4, 2, 2, 4}));
  EXPECT_THAT(run.messages.str(), HasSubstr("ACHTUNG! Es wurde kein Fliesszeitengrid"));
  EXPECT_EQ(ReadText("modell.log"),
            "Fliesszeitverteilung wird nicht berechnet (kein FZT-Grid eingelesen)\n");
}

TEST(SoilModel, DirectRunoffArrivesAfterItsFlowTime) {
  SoilRun run({{7, 7, 7, 7}}, {{1, 2, 1, 4}});
  const Grid& times = run.AddGrid("flow_times", {{0, 3600, 3601, 14400}});
  run.CoverWithSnow();
  run.Start();
  // Start turns flow times in seconds into time zones of one step, counted from 1: 0 and 3600 s
  // fall into zone 1, 3601 s into zone 2 and 14400 s into zone 4. The reference shows the
  // converted grid.
  EXPECT_THAT(ToRows(times)[0], ElementsAre(1, 1, 2, 4));
  // The shares go by area, out of a total weight of 8: (1 + 2) / 8, 1 / 8, nothing for the empty
  // zone 3, and 4 / 8.
  EXPECT_EQ(ReadText("modell.log"),
            "Fliesszeitverteilung:\nTG\t   7\t(  4\tZonen):\t0.375\t0.125\t0.000\t0.500\n");

  // The 8 mm leave as 8 times those shares, which is 3, 1, 0 and 4. The fifth value shows that
  // nothing is left over or sent twice.
  std::vector<float> hydrograph = run.Step(8);
  for (int step = 0; step < 4; ++step) hydrograph.push_back(run.Step(0)[0]);
  EXPECT_THAT(hydrograph, Near({3, 1, 0, 4, 0}));
  run.model->WritePeakFlow();
  // The peak is the 8 mm that a cell produced, not the largest delayed outflow, which is 4.
  EXPECT_THAT(LoadGrid("peak.grd").rows[0], ElementsAre(8, 8, 8, 8));
}

// The summed series nest: qb is delayed flow plus baseflow, qi adds the interflow and qg the
// direct runoff. Method 2 has a store of delayed flow that leakage from the saturated zone feeds;
// with method 1 its terms are 0 and qbb.txt must not appear.
TEST(SoilModel, StatisticsAddTheComponentsUpFromBelow) {
  for (const int method : {1, 2}) {
    SoilRun run(Rows{{1}});
    run.CoverWithSnow();
    run.values["method"] = std::to_string(method);
    run.values["Tkorr"] = "1e-7";
    run.values["SUZini"] = "10";
    run.values["QDsnow"] = "0.25";
    run.Start();
    run.Step(12);

    // The leakage is alpha, 0.5 mm per hour, damped by the deficit over m, 100 / 50 = 2. The
    // delayed flow moves from QBBini, 0.25, towards the leakage with a recession time of 2 hours,
    // hence e^-0.5.
    const double leakage = method == 2 ? 0.5 * std::exp(-2) : 0;
    const double delayed = method == 2 ? leakage + (0.25 - leakage) * std::exp(-0.5) : 0;
    const double baseflow = 360 * std::exp(-7);
    const double interflow = 9.5 * (1 - std::exp(-0.1));
    const double recharge = 2 * std::exp(-2);
    // Of 12 mm, 0.25 * 12 = 3 run off and 9 infiltrate. The part above Pgrenz, 9 - 5 = 4, reaches
    // the unsaturated zone, which then loses the recharge. The root zone gains the other 5 mm and
    // 0.5 mm from the interflow store: (80 + 5.5) / 100 = 0.855. That leaves 9.5 of the 10 mm of
    // SUZini to drain.
    std::map<std::string, double> expected = {{"qd.txt", 3},
                                              {"qb.txt", delayed + baseflow},
                                              {"qi.txt", delayed + baseflow + interflow},
                                              {"qg.txt", delayed + baseflow + interflow + 3},
                                              {"sb.txt", 0.855},
                                              {"suz.txt", 4 - recharge},
                                              {"sif.txt", 9.5 - interflow},
                                              {"sd.txt", 100 + baseflow + leakage - recharge}};
    if (method == 2) expected["qbb.txt"] = delayed;
    for (const auto& [file, value] : expected) {
      EXPECT_THAT(run.Series(file).at(0).at(0), DoubleNear(value, 2e-5)) << file;
    }
    EXPECT_EQ(std::filesystem::exists("qbb.txt"), method == 2);
    EXPECT_THAT(ReadText("sd.txt"),
                HasSubstr("Saettigungsdefizit in mm je Zone  _submodel:soil_model\n"));
  }
}

TEST(SoilModel, TheDeepestRootsDrawOnTheGroundwater) {
  SoilRun run({{1, 1}});
  run.tables.multilayer.entries = {{.landuse_codes = {1, 2}}};
  run.AddGrid("root_depth2", {{2, kNone}});
  run.values["Rrueck"] = "1";
  run.Start();
  run.Step(0);
  // The share is 1 - deficit / (porosity * root depth). The first cell uses the deeper roots of 2
  // m, 0.18 * 2000 = 360 mm. The second has no data in root_depth2 and falls back on the 1 m of
  // root_depth1, 0.18 * 1000 = 180 mm.
  EXPECT_THAT(ToRows(run.grid("saturated_soil_partition"))[0],
              Near({1 - 100 / 360.F, 1 - 100 / 180.F}));
}

// A conductivity of -2 mm per hour draws 2 e^-2 mm from the saturated zone into the unsaturated
// one.
TEST(SoilModel, ANegativeConductivityReversesTheRecharge) {
  SoilRun run(Rows{{1}});
  run.grid("hydraulic_conductivity").Fill(-2 / 3.6e6F);
  run.CoverWithSnow();
  run.values["Tkorr"] = "1e-7";
  run.values["QDsnow"] = "0.25";
  run.Start();
  run.Step(12);
  // The exponent is the deficit over m, 100 / 50. The unsaturated zone gains 0.27 mm on top of its
  // 4 mm and the deficit grows by the same amount, so the water balance still closes.
  const double recharge = -2 * std::exp(-2);
  EXPECT_THAT(run.Series("suz.txt").at(0).at(0), DoubleNear(4 - recharge, 2e-5));
  EXPECT_THAT(run.Series("sd.txt").at(0).at(0),
              DoubleNear(100 + 360 * std::exp(-7) - recharge, 2e-5));
}

TEST(SoilModel, OnlyTheSoilsOfCellsThatInfiltrateNeedASuctionOfZeroOrMore) {
  // Starts two cells in two subbasins. The first keeps soil type 1, and second_soil chooses the
  // type of the other.
  const auto start = [](const std::string& infiltration, float second_soil) {
    SoilRun run({{1, 2}});
    run.values["codes"] = "1 2";
    for (const char* row : {"m", "Tkorr", "Kkorr", "k_ELS_QD", "SHmax", "k_ELS_QI", "k_ELS_QBB",
                            "alpha", "QBBini", "SUZini", "SDini", "Pgrenz", "Rrueck", "QDsnow"}) {
      run.values[row] += " " + run.values[row];
    }
    run.tables.soil.entries.push_back({.code = 5, .drainable_porosity = 0.1F, .suction = -1});
    // The grid holds the position in the soil table, counted from 1, and not the soil's code: 2
    // picks the entry with code 5, and it is the code that the message names.
    run.grid("soil_types")[kSecond] = second_soil;
    run.values["infiltration"] = infiltration;
    run.Start();
  };
  // The negative suction passes while no cell uses that soil, and also in use when the
  // infiltration switch is 2. With the switch at 1 and the soil in use it ends the start.
  EXPECT_NO_THROW(start("1", 1));
  EXPECT_NO_THROW(start("2", 2));
  ExpectError([&] { start("1", 2); }, 32,
              "soil 5 of soil_types, row 1, column 2: found the suction -1, expected 0 mm or more");
}

TEST(SoilModel, ALakeTakesAllItsWaterAndLeavesTheMeanDeficitAlone) {
  SoilRun run({{0, 0, 0, 0}});
  run.AddLakes({{1, kNone, kNone, kNone}}, {{0.5, 0.25, kNone, 0}});
  run.grid("topographic_faktor")[kFirst] = 5.4F;
  run.values["lake method"] = "2";
  run.values["infiltration"] = "1";
  run.CoverWithSnow();
  run.Start();
  // Depths turn from metres into millimetres in the cells outside the lake too, and no data stays
  // as it is. The terrain is lowered in the lake cell alone, 1000 - 0.5.
  EXPECT_THAT(ToRows(run.grid("max_ponding_storage"))[0], ElementsAre(500, 250, kNone, 0));
  EXPECT_THAT(ToRows(run.grid(kElevationModel))[0], ElementsAre(999.5, 1000, 1000, 1000));

  // The lake keeps its 40 mm, so the subbasin's mean is 3 * 40 / 4 = 30. Three steps add up to 120
  // mm on the lake, below its limit of 500.
  for (int step = 0; step < 3; ++step) EXPECT_THAT(run.Step(40), Near({30}));
  EXPECT_THAT(ToRows(run.grid("ponding_storage_top"))[0], Near({120, 0, 0, 0}));
  // The lake cell ends saturated, with deficit 0 and storage 1. Averaged in with its neighbours,
  // that 0 would pull the mean below 100.
  EXPECT_NEAR(run.Series("sd.txt").back()[0], 100, 1e-4);
  EXPECT_EQ(run.grid("saturation_deficite")[kFirst], 0);
  EXPECT_EQ(run.grid("soil_storage")[kFirst], 1);
}

TEST(SoilModel, LakeSettingsNeedALakeGridAndTheirOwnPondingGrids) {
  // Code 0 marks a start that must succeed. The first two cases carry the invalid method 3 and
  // still succeed, so the method goes unchecked while lakes are off or have no grid. In the
  // fourth, ponding_storage does not replace ponding_storage_top.
  const struct {
    const char* lakes;
    const char* method;
    std::vector<const char*> grids;
    int code;
    const char* text;
  } cases[] = {
      {"1",
       "3",
       {},
       0,
       "WARNING --> no LAKE-grid was found in soil_model\n"
       "Lake modelling is switched off for soil_model.\n"},
      {"0", "3", {"lake_codes", "max_ponding_storage"}, 0, ""},
      {"1",
       "3",
       {"lake_codes", "max_ponding_storage"},
       211,
       "!!!! ERROR !!!! \n\n Error in initialization method for [lake_model].\nAllowed values are "
       "1 (no change of grids) or 2 (adjust DEM, SLOPE, DRAIN).\nIn either case, theta_soil will "
       "be set to saturation,\nif the cell is marked as lake and POND is > 0. Also, the groudwater "
       "level\nwill be set to 0.\n\n=======================================\n\n"},
      {"1",
       "2",
       {"lake_codes", "max_ponding_storage", "ponding_storage"},
       33,
       "ponding_storage_top"},
      {"1", "2", {"lake_codes", "ponding_storage_top"}, 33, "max_ponding_storage"},
  };
  for (const auto& given : cases) {
    SoilRun run(Rows{{1}});
    run.values["lakes"] = given.lakes;
    run.values["lake method"] = given.method;
    for (const char* grid : given.grids) run.AddGrid(grid, 0.5);
    if (given.code != 0) {
      ExpectError([&] { run.Start(); }, given.code, given.text);
      continue;
    }
    run.Start();
    EXPECT_THAT(run.messages.str(), HasSubstr(given.text));
    // Nothing is converted while the lakes are off.
    if (!given.grids.empty()) {
      EXPECT_EQ(run.grid("max_ponding_storage")[kFirst], 0.5);
    }
  }
}

TEST(SoilModel, TheRunoffOfAGlacierSubbasinIsLeftToTheSnowModel) {
  SoilRun run({{1, 2, 2}});
  run.AddGrid("ice_firn", {{1, kNone, kNone}});
  // The glacier cell may lack soil data, since the soil model does not compute it.
  run.grid("available_soil_moisture")[kFirst] = run.grid("soil_types")[kFirst] = kNone;
  run.values["infiltration"] = "1";
  run.CoverWithSnow();
  run.Start();
  // Plays the part of the snow model; the step must leave this value alone.
  run.runoff()[0] = 7;

  EXPECT_THAT(run.Step(40), Near({7, 40}));
  // The third column is the mean by area over both subbasins, (1 * 0 + 2 * 40) / 3. The glacier's
  // direct runoff stays 0 although its total runoff is 7.
  EXPECT_THAT(run.Series("qd.txt")[0], ElementsAre(0, 40, DoubleNear(26.66667, 1e-5)));
  EXPECT_EQ(run.Series("qg.txt")[0][0], 7);
  EXPECT_EQ(run.Series("sd.txt")[0][0], 0);
  EXPECT_EQ(run.grid("fillable_porosity")[kFirst], 0.5);
}

// The snow model gives the subbasin its runoff, so the soil's runoff of the second cell would be
// lost; under a lake, its water goes to the lake.
TEST(SoilModel, AGlacierSubbasinLiesUnderIceFirnOrLake) {
  SoilRun run({{1, 1, 2}});
  run.AddGrid("ice_firn", {{1, kNone, kNone}});
  run.CoverWithSnow();
  ExpectError([&] { run.Start(); }, 59,
              "zonegrid_soilmodel, row 1, column 2: found the glacier subbasin 1 on a cell "
              "without ice, firn or lake, expected ice or firn");
  run.AddLakes({{kNone, 1, kNone}}, {{0, 1, 0}});
  EXPECT_NO_THROW(run.Start());
}

// Without the snow model nothing gives a glacier its runoff: a subbasin under ice would keep its
// start runoff for ever, and the rain on its ice would vanish. Two alike cells, one of them under
// ice, then give alike runoffs.
TEST(SoilModel, WithoutTheSnowModelIceIsSoilLikeAnyOther) {
  SoilRun run({{1, 2}});
  run.values["codes"] = "1 2";
  for (const char* row : {"m", "Tkorr", "Kkorr", "k_ELS_QD", "SHmax", "k_ELS_QI", "k_ELS_QBB",
                          "alpha", "QBBini", "SUZini", "SDini", "Pgrenz", "Rrueck", "QDsnow"}) {
    run.values[row] += " " + run.values[row];
  }
  // CoverWithSnow is not called here, so the run has no snowstorage_solid grid, unlike the glacier
  // tests above.
  run.AddGrid("ice_firn", {{1, kNone}});
  run.values["infiltration"] = "1";
  run.Start();
  for (int step = 0; step < 3; ++step) {
    const std::vector<float> runoff = run.Step(40);
    EXPECT_EQ(runoff.at(0), runoff.at(1)) << "step " << step;
  }
  EXPECT_EQ(run.Series("sd.txt").at(0).at(0), run.Series("sd.txt").at(0).at(1));
}

TEST(SoilModel, InfiltrationExcessRunsOffInsteadOfEnteringTheSoil) {
  SoilRun run(Rows{{1}});
  run.values["infiltration"] = "1";
  run.context.report_interval = 1;
  run.Start();
  // The suction term is 100 * 0.2 = 20 mm. At 10 mm per hour and a conductivity of 2, the surface
  // saturates after 20 / (10 / 2 - 1) = 5 mm, or half an hour. The other half hour gives 2 * 0.5 =
  // 1, and the infiltrated sum is 1 / 2 + sqrt(1 / 4 + 1 * (5 + 2 * 20) + 5 * 5) = 8.88 mm, which
  // leaves an excess of 1.12 mm.
  const double excess = 10 - (0.5 + std::sqrt(70.25));

  EXPECT_NEAR(run.Step(10)[0], excess, 1e-5);
  // The 0.5 set by SoilRun gives way to the empty share of the root zone, 1 - 0.8.
  EXPECT_NEAR(run.grid("fillable_porosity")[kFirst], 0.2, 1e-6);
  EXPECT_NEAR(run.grid("precipitation")[kFirst], 10 - excess, 1e-5);
  EXPECT_EQ(run.grid("infiltration_saturation")[kFirst], 1);
  // At 1 mm per hour, less than the conductivity of 2, nothing saturates, and the marker must not
  // keep the 1 of the step before.
  EXPECT_NEAR(run.Step(1)[0], 0, 1e-6);
  EXPECT_EQ(run.grid("infiltration_saturation")[kFirst], 0);
  EXPECT_NEAR(run.Series("ex.txt")[0][0], excess, 1e-5);
  EXPECT_THAT(run.messages.str(), HasSubstr("  infiltration_model 1.1.2001 1. h (time of meteo "
                                            "data)\n          soil_model 1.1.2001"));
}

TEST(SoilModel, Switches) {
  SoilRun run(Rows{{1}});
  run.values["on"] = "0";
  EXPECT_EQ(run.Start(), nullptr);
  run.values["infiltration"] = "1";
  ExpectError([&] { run.Start(); }, 47, "Das Infiltrationsmodell kann nur");

  // Any other switch reads the section and makes the grids and the statistic, which stay empty.
  run.values["infiltration"] = "-3";
  // Drops what the earlier starts wrote, so that the text checked next comes from this one.
  run.messages.str("");
  EXPECT_EQ(run.Start(), nullptr);
  EXPECT_THAT(run.messages.str(), HasSubstr("initialisieren infiltration_model\nfile infilt, "));
  EXPECT_EQ(run.grid("infiltration_excess")[kFirst], 0);
  EXPECT_EQ(run.grid("infiltration_saturation")[kFirst], 0);
  EXPECT_THAT(ReadText("ex.txt"), HasSubstr("Infiltrationueberschuss in mm je Zone  "));
  run.values["infiltration step"] = "x";
  ExpectError([&] { run.Start(); }, 17, "Intervall fuer soil_model");
  run.values["infiltration step"] = "60";

  run.values["on"] = "-1";
  run.values["infiltration"] = "2";
  // With the switch at -1 there is a model object but no runoff. Running and writing must then be
  // harmless calls that leave the excess at 0 and create no files.
  EXPECT_EQ(run.Start()->GetSubbasinRunoff(), nullptr);
  run.grid("precipitation").Fill(50);
  run.model->RunTimeStep({2001, 1, 1, 1});
  EXPECT_EQ(run.grid("infiltration_excess")[kFirst], 0);
  run.model->WritePeakFlow();
  run.model->WriteStorageFile();
  EXPECT_FALSE(std::filesystem::exists("peak.grd") || std::filesystem::exists("state.txt"));
}

TEST(SoilModel, BadGridsAreRefused) {
  // Two faults need more than one look. Flow times of 3601 and 9000 s are valid by themselves but
  // fall into zones 2 and 3, so zone 1 is empty. An index of -1e4 is accepted as a value, but its
  // mean of -4997.5 makes the exponential in the start runoff overflow.
  const struct {
    const char* grid;
    std::vector<float> values;
    int code;
    const char* text;
  } cases[] = {
      {"zonegrid_soilmodel", {1, 32768}, 3, "Falscher Zonenwert in zonegrid_soilmodel!\n Zonen"},
      {"zonegrid_soilmodel", {1, 1.4F}, 3, "row 1, column 2: found 1.4"},
      {"zonegrid_soilmodel", {1, kNone}, 3, "row 1, column 2: found -9999"},
      {"zonegrid_soilmodel", {kNone, kNone}, 7, "Zonengrid zonegrid_soilmodel sind NODATA!\n"},
      {"flow_times", {0, -1}, 6, "flow_times, row 1, column 2: found -1"},
      {"flow_times", {0, kNone}, 6, "found -9999"},
      {"flow_times", {0, 1e30F}, 6, "found 1e+30"},
      {"flow_times", {3601, 9000}, 61, "the first time zone of subbasin 1 has no cells!\n"},
      {"topographic_faktor", {5, kNone}, 1, "column 2: found no data"},
      {"topographic_faktor", {5, -1e4F}, 1, "subbasin 3, 1.1.2001 24. h: found a runoff of"},
      {"topographic_faktor",
       {5, -1e30F},
       1,
       "column 2: found -1e+30, expected a topographic index"},
      {"available_soil_moisture", {9, 0}, 32, "column 2: found available_soil_moisture 0"},
      {"hydraulic_conductivity", {0, kNone}, 32, "found hydraulic_conductivity -9999"},
      {"soil_types", {1, 2}, 32, "found soil_types 2"},
  };
  for (const auto& given : cases) {
    SoilRun run({{3, 3}});
    // Without this grid the flow_times cases would have nothing to replace; in the others, 1 s
    // puts both cells into time zone 1.
    run.AddGrid("flow_times", 1);
    run.grid(given.grid) = ToGrid({given.values});
    ExpectError([&] { run.Start(); }, given.code, given.text);
  }
}

TEST(SoilModel, SubbasinsAreLimitedInNumberAndNeedAnArea) {
  // 8000 is the largest number allowed. One more gives a message with the count, and 16001 gives
  // another message, which is also looked for in the log.
  for (const int count : {8000, 8001, 16001}) {
    SoilRun run({std::vector<float>(count, 1)});
    for (int column = 1; column <= count; ++column)
      run.grid("zonegrid_soilmodel")[1][column] = column;
    if (count == 8000) {
      run.values["codes"] = "8000";
      EXPECT_EQ(run.Start()->GetSubbasinRunoff()->subbasins.size(), 8000);
      continue;
    }
    ExpectError([&] { run.Start(); }, 4,
                count == 8001 ? "Teilgebiete (8001) im Zonengrid im soil_model (max. 8000). Ende!"
                              : "Zu viele Zonen");
    if (count == 16001) {
      EXPECT_THAT(ReadText("modell.log"), HasSubstr("model.$$$: soil_model: Zu viele Zonen in"));
    }
  }
  // A weight of 0 leaves subbasin 2 without an area to divide by. Once there is a flow time grid,
  // its check comes first and reports code 6 instead of 7, after the log has received a line
  // without shares for that subbasin.
  SoilRun run({{1, 2}}, {{1, 0}});
  ExpectError([&] { run.Start(); }, 7, "subbasin 2: found a sum of 0");
  run.AddGrid("flow_times", 1);
  ExpectError([&] { run.Start(); }, 6, "Fliesszeitgrid flow_times, Gebiet 2 sind NODATA!\n");
  EXPECT_THAT(ReadText("modell.log"),
              testing::EndsWith("Fliesszeitverteilung:\nTG\t   1\t(  1\tZonen):\t1.000\n"
                                "TG\t   2\t(  1\tZonen):\n"));
}

TEST(SoilModel, InfiltrationMustHaveTheSameTimeStep) {
  SoilRun run(Rows{{1}});
  run.values["infiltration"] = "1";
  run.values["infiltration step"] = "30";
  ExpectError([&] { run.Start(); }, 17, "found 30, expected the time step of the soil model, 60");
}

TEST(SoilModel, CapillaryRiseFromAnUndefinedShareEndsTheRun) {
  SoilRun run({{1, 1}});
  run.values["Rrueck"] = "1";
  run.Start();
  // Set after Start, because the fault has to turn up during a step. The dump shows the new share,
  // 1 - 100 / 180 = 0.444444.
  run.grid("saturated_soil_partition")[kSecond] = NAN;
  ExpectError([&] { run.Step(0); }, 55,
              "\nFehler bei Kapillarflow in Zelle 1,2\ndump: SSPneu = 0.444444, kapillarflow = ");
  EXPECT_THAT(ReadText("modell.log"), HasSubstr("SB[1][2]  = 0.800000, SD[1][2] = 100.000000\n\n"));
}

// Enough cells for the rows to be shared among threads, which may meet the southern fault first.
TEST(SoilModel, TheNorthernmostFaultOfCapillaryRiseIsReported) {
  SoilRun run(Rows(80, std::vector<float>(60, 1)));
  run.values["Rrueck"] = "1";
  run.Start();
  run.grid("saturated_soil_partition")[{80, 60}] = NAN;
  run.grid("saturated_soil_partition")[{3, 5}] = NAN;
  ExpectError([&] { run.Step(0); }, 55, "\nFehler bei Kapillarflow in Zelle 3,5\n");
}

}  // namespace
}  // namespace zoravi::test
