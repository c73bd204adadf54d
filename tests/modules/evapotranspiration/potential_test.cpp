/*
 * Runs the whole module on a row of cells and compares its potential evaporation grids with
 * precomputed amounts. The hourly and daily Penman-Monteith cases come first, then the order of
 * layers, open water and cloudiness at night, and last the surface radiation and the daily
 * methods. Each test changes a few defaults of EvaporationRun, starts it and calls CalcPotentialET
 * for one or more dates. The date matters as much as the grids, since it decides between day and
 * night.
 */
#include <cmath>

#include "evapotranspiration_fixture.h"

// The expected values were worked out from the formulas, apart from the program.

namespace zoravi::test {
namespace {

using Grids = EvaporationRun::Grids;
constexpr float kWithout = EvaporationRun::kWithout;
constexpr ModelDate kNoon = EvaporationRun::kNoon;
constexpr ModelDate kNight = EvaporationRun::kNight;
constexpr ModelDate kWholeDay = EvaporationRun::kWholeDay;
constexpr const char* kRadiation = "AspectCorrectedGlobalRadiation";

/// Long enough for the vectorised loops and for their remainders.
Rows LongRow() { return {std::vector<float>(43, 1)}; }

// Grids with index 0 hold the totals of the cell. The soil is added to the transpiration, not to
// the evaporation of the wet canopy: at noon 0.2523066 + 0.1150492 = 0.3673558.
Grids OneLayer(float transpiration, float wet_canopy, float soil) {
  return {{"pot_transpiration1", transpiration},
          {"potential_InterceptionEvap1", wet_canopy},
          {"potential_evaporation", soil},
          {"pot_transpiration0", transpiration + soil},
          {"potential_InterceptionEvap0", wet_canopy}};
}

TEST(PenmanMonteith, OneLayerForAnHour) {
  struct Case {
    const char* name;
    ModelDate date;
    Grids grids;
    Grids expected;
  };
  const Grids noon = OneLayer(0.2523066F, 0.4016773F, 0.1150492F);
  // Three rows share the noon values: corr_temperature takes precedence over temperature, and a
  // pressure of 0 is treated as if there were none. A vapour pressure of 30 hPa exceeds saturation
  // at 20 °C, about 23.4 hPa, so only the energy drives evaporation. In moist air at night the
  // energy is lost, and the result is 0, not a negative amount.
  const Case cases[] = {
      {"noon", kNoon, {}, noon},
      {"corrected temperature", kNoon, {{"temperature", 0}, {"corr_temperature", 20}}, noon},
      {"no usable pressure", kNoon, {{"air_pressure", 0}}, noon},
      {"night", kNight, {{"air_humidity", 0.3F}}, OneLayer(0.0342991F, 0.3543665F, 0.1073364F)},
      {"dew", kNight, {{"air_humidity", 1}}, OneLayer(0, 0, 0)},
      {"measured pressures",
       kNoon,
       {{"vapor_pressure", 10}, {"air_pressure", 800}},
       OneLayer(0.3075351F, 0.4751967F, 0.1434757F)},
      {"saturated", kNoon, {{"vapor_pressure", 30}}, OneLayer(0.1193285F, 0.1899735F, 0.057499F)},
      {"below dry", kNoon, {{"air_humidity", -1}}, OneLayer(0.4465681F, 0.7109457F, 0.1988663F)},
      {"below calm", kNoon, {{"wind_speed", -2}}, OneLayer(0.2261723F, 0.2920871F, 0.1349768F)},
      {"rough", kNoon, {{"RoughnessLength1", 2}}, OneLayer(0.2907049F, 0.7033306F, 0.0978697F)},
      {"tall", kNoon, {{"RoughnessLength1", 20}}, OneLayer(0.2907435F, 0.7037915F, 0.0978567F)},
      {"leafless", kNoon, {{"leaf_area_index1", 0}}, OneLayer(0.0095575F, 0.2242089F, 0.1635979F)},
      {"no land use",
       kNoon,
       {{"landuse1", kNodata}, {"RoughnessLength1", kNodata}},
       OneLayer(0, 0, 0)},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.name);
    // Start keeps its changes in the fixture, so each case needs a new one.
    EvaporationRun test(LongRow());
    test.Start(given.grids).CalcPotentialET(given.date);
    test.Expect(given.expected);
  }
}

TEST(PenmanMonteith, ADailyStepHasAWarmDayAndAColdNight) {
  EvaporationRun test(LongRow());
  test.Start({{"global_radiation", 5000}}, {{2, "1440"}}).CalcPotentialET(kWholeDay);
  // Both grids start at 20 and are overwritten by the calculation, so a second step on the same
  // run would not begin from the same temperatures.
  test.Expect({{"temperature", 22.641004F}, {"temperature_night", 18.850188F}});
  test.Expect(OneLayer(3.016082F, 6.5834311F, 2.004653F));
}

TEST(PenmanMonteith, DayAndNightShareTheNetRadiation) {
  EvaporationRun test(LongRow());
  test.Start({{"net_radiation", 3000}}, {{2, "1440"}}).CalcPotentialET(kWholeDay);
  test.Expect(OneLayer(2.6427981F, 6.9021496F, 1.9735778F));
}

TEST(PenmanMonteith, TheSoilLiesUnderTheLowestLayerThatIsPresent) {
  for (const std::string_view layers : {"U", "U-", "-U"}) {
    SCOPED_TRACE(layers);
    EvaporationRun test(LongRow());
    for (const char layer : layers) layer == 'U' ? test.AddUndergrowth() : test.AddAbsentLayer();
    test.Start().CalcPotentialET(kNoon);
    // The fixture has layer 1 already, so the first character stands for layer 2: "-U" puts the
    // undergrowth in layer 3. The expected amounts are the same for all three, as an absent layer
    // takes neither energy nor the place above the soil.
    const int undergrowth = 2 + static_cast<int>(layers.find('U'));
    test.Expect({{"pot_transpiration1", 0.272101F},
                 {LayerGridName("pot_transpiration", undergrowth), 0.1287242F},
                 {"potential_evaporation", 0.0847762F},
                 {"pot_transpiration0", 0.272101F + 0.1287242F + 0.0847762F},
                 {"potential_InterceptionEvap0", 0.4331904F + 0.1858556F}});
  }
}

TEST(PenmanMonteith, TheWindAndTheSunMeetTheHighestLayerThatIsPresent) {
  // Without trees, the undergrowth below them is the top of the vegetation: it has the whole
  // energy, also the loss of the night, and the aerodynamic resistance of its own roughness.
  EvaporationRun::Grids no_trees;
  for (const char* grid :
       {"landuse1", "leaf_area_index1", "vegetation_coverage_degree1", "SurfaceCanopyResistance1",
        "SurfaceIntercepResistance1", "RoughnessLength1", "root_depth1"}) {
    // The grids stay in the run but hold no data, so the undergrowth is still layer 2 and layer 1
    // has to be skipped.
    no_trees[grid] = kNodata;
  }
  struct Case {
    ModelDate date;
    float transpiration, wet_canopy, soil;
  };
  for (const Case& given : {Case{kNoon, 0.2009251F, 0.2943544F, 0.1312863F},
                            Case{kNight, 0.0111474F, 0.0783110F, 0.0480046F}}) {
    SCOPED_TRACE(given.date.hour);
    EvaporationRun test(LongRow());
    test.AddUndergrowth();
    test.Start(no_trees).CalcPotentialET(given.date);
    test.Expect({{"pot_transpiration1", 0},
                 {"potential_InterceptionEvap1", 0},
                 {"pot_transpiration2", given.transpiration},
                 {"potential_InterceptionEvap2", given.wet_canopy},
                 {"potential_evaporation", given.soil},
                 {"pot_transpiration0", given.transpiration + given.soil},
                 {"potential_InterceptionEvap0", given.wet_canopy}});
  }
}

TEST(PenmanMonteith, OpenWaterReplacesTheLowestLayerWhileTheLakeHoldsAny) {
  EvaporationRun test(LongRow());
  test.Start();
  test.Flood(0.5);
  test.module->CalcPotentialET(kNoon);
  // The evaporation of the water is reported as transpiration of the layer it replaces; wet canopy
  // and soil get 0.
  test.Expect(OneLayer(0.0552983F, 0, 0));
  // The module looks at the ponding in every step, so the land returns without a new Start.
  test.run.grid("ponding").Fill(0);
  test.module->CalcPotentialET(kNoon);
  test.Expect(OneLayer(0.2523066F, 0.4016773F, 0.1150492F));

  EvaporationRun wood(LongRow());
  wood.AddUndergrowth();
  wood.Start();
  wood.Flood(0.5);
  wood.module->CalcPotentialET(kNoon);
  // Only layer 2 gives way to the water. The trees above still transpire and intercept, while no
  // soil is left to evaporate.
  wood.Expect({{"pot_transpiration1", 0.2909391F},
               {"pot_transpiration2", 0.1083999F},
               {"potential_InterceptionEvap0", 0.4631811F},
               {"potential_evaporation", 0}});
}

// Open water takes no energy of its own: its evaporation is the aerodynamic term over r + 1, which
// falls with the square of ln(20 / z0). A roughness of 0 or below counts as 1e-30 m, as on land.
TEST(PenmanMonteith, OpenWaterWithoutRoughnessEvaporatesAsTheLeastRoughness) {
  // 0.0552983 belongs to the default roughness of Flood, 0.01. The ratio is (7.601 / 72.073)²,
  // about 0.0111. Without the lower bound, 0 would divide by zero and a negative roughness would
  // have no logarithm.
  const double smooth = std::pow(std::log(20 / 0.01) / std::log(20 / 1e-30), 2);
  for (const float roughness : {0.F, -0.01F}) {
    EvaporationRun test(LongRow());
    test.Start();
    test.Flood(0.5, roughness);
    test.module->CalcPotentialET(kNoon);
    test.Expect(OneLayer(static_cast<float>(0.0552983 * smooth), 0, 0));
  }
}

// The weights 1 and 3 give the first zone a sunshine of 0.25 in the third step and 0.75 in the
// fourth, a mean of 0.5.
TEST(PenmanMonteith, TheNightIsAsCloudyAsTheZonesLastDay) {
  EvaporationRun test({{1, 1, 2}}, {{1, 3, 1}});
  Evapotranspiration& module = test.Start({{"air_humidity", 0.3F}});
  const auto step = [&](const ModelDate& date, const Rows& sunshine) {
    test.run.grid("sunshine_duration") = ToGrid(sunshine);
    module.CalcPotentialET(date);
  };
  step(kNoon, {{0, 0, 0}});
  // This night ends the first day. If its sunless noon still counted, the mean of the first zone
  // would be 1/3 instead of 0.5.
  step(kNight, {{0, 0, 0}});
  step(kNoon, {{1, 0, 1}});
  step(kNoon, {{0, 1, 1}});
  step(kNight, {{0, 0, 0}});
  // A second night in a row keeps the cloudiness of the day; the zeros in its own sunshine grid do
  // not count.
  step(kNight, {{0, 0, 0}});
  // With the sunshine 0.5 in the first zone, and 1 in the second.
  const std::vector<float> expected = {0.3543665F, 0.3543665F, 0.331567F};
  EXPECT_THAT(ToRows(test.run.grid("potential_InterceptionEvap1"))[0],
              testing::Pointwise(testing::FloatNear(1e-6F), expected));
  // At night there is no sunshine to report, which is different from a sunshine of 0.
  test.Expect({{"SSDTemp", kNodata}, {kRadiation, 0}});
}

TEST(SurfaceRadiation, IsCompletedCorrectedAndCapped) {
  constexpr float kClearSky = 7677.595F;  // on 21 March
  struct Case {
    float radiation, sunshine, terrain_factor;
    Grids expected;
  };
  // The share of direct radiation is 0.75 times the sunshine, and the terrain factor acts on it
  // alone: 4000 * (0.25 + 0.75 * 1.2) = 4600. The cap at 15120 applies to the corrected grid,
  // while global_radiation keeps 17250. Missing radiation comes from the clear sky: 0.25 + 0.375 *
  // 2 = 1 for half sunshine. Missing sunshine comes from the radiation: 0.7 - 0.2 = 0.5, and then
  // 0.7 * (0.625 + 0.375 * 3) = 1.225.
  const Case cases[] = {
      {4000, 1, 1.2F, {{kRadiation, 4600}, {"global_radiation", 4600}, {"SSDTemp", 1}}},
      {15000, 1, 1.2F, {{kRadiation, 15120}, {"global_radiation", 17250}}},
      {kWithout, 0, kWithout, {{kRadiation, kClearSky / 4}}},
      {kWithout, 0.5, 2, {{kRadiation, kClearSky}}},
      {1000, kWithout, 2, {{kRadiation, 1000}, {"SSDTemp", 0}}},
      {0.7F * kClearSky, kWithout, 3, {{kRadiation, 1.225F * kClearSky}, {"SSDTemp", 0.5}}},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(&given - cases);
    EvaporationRun test(LongRow());
    Evapotranspiration& module = test.Start({{"global_radiation", given.radiation},
                                             {"sunshine_duration", given.sunshine},
                                             {"factor", given.terrain_factor}},
                                            {{2, "1440"}});
    // The grid exists only after Start, and the module has to know it before the calculation.
    module.SetRadiationCorrectionGrid(test.run.context.grids.FindGrid("factor"));
    module.CalcPotentialET({2001, 3, 21, 24});
    test.Expect(given.expected);
  }
}

TEST(SurfaceRadiation, FollowsZoneTimeButIsRecordedInTheTimeOfTheData) {
  EvaporationRun test;
  // Hour 2 of the data is then noon in the zone, so the 600 count as daylight, yet the record
  // still shows hour 2.
  test.run.context.location.time_shift = 10;
  test.Start().CalcPotentialET(kNight);
  // The series are buffered and have to be written out before the file is read.
  test.module->FlushBuffers();
  EXPECT_THAT(ReadText("rgex.txt"), testing::HasSubstr("15\t 2\t600.00"));
}

TEST(DailyMethods, GiveOneDemandForTheCellAndItsLayer) {
  struct Case {
    const char* method;
    Grids grids;
    float expected;
  };
  // Method 4 multiplies the saturation deficit at 14 h by the January factor 0.25: 0.25 * (23.318
  // - 10) = 3.3296. A vapour pressure of 0 gives way to the humidity if there is one. A pressure
  // of -5 counts as 0, one above saturation gives 0, and the demand ends at 7. Method 2 needs
  // neither albedo nor humidity, and method 3 does not go below 0 in the cold.
  const Case cases[] = {
      {"2", {{"albedo", kWithout}, {"air_humidity", kWithout}}, 2.851955F},
      {"3", {{"global_radiation", 5000}}, 3.281287F},
      {"3", {{"temperature", -30}}, 0},
      {"4",
       {{"temperature_14", 20}, {"air_humidity_14", 0.6F}, {"vapor_pressure_14", 0}},
       2.331833F},
      {"4", {{"temperature_14", -10}, {"air_humidity_14", 0.6F}}, 0.2596534F},
      {"4", {{"temperature_14", 35}, {"air_humidity_14", 0}}, 7},
      {"4", {{"temperature_14", 20}, {"vapor_pressure_14", 10}}, 3.329582F},
      {"4", {{"temperature_14", 20}, {"vapor_pressure_14", -5}}, 5.829582F},
      {"4", {{"temperature_14", 20}, {"vapor_pressure_14", 30}}, 0},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(&given - cases);
    EvaporationRun test;
    test.Start(given.grids, {{2, "1440"}, {3, given.method}}).CalcPotentialET(kWholeDay);
    // These methods do not divide the demand: transpiration and wet canopy each get all of it, and
    // the soil none.
    test.Expect(OneLayer(given.expected, given.expected, 0));
    // Of these methods only 3 uses the sunshine, so the others leave its grid without data.
    EXPECT_EQ(test["SSDTemp"], *given.method == '3' ? 0.5 : kNodata);
    // The statistics of the one layer show what its grids hold.
    test.module->FlushBuffers();
    for (const char* file : {"etp_Layer_1.txt", "eip_Layer_1.txt"}) {
      EXPECT_NEAR(LoadSeries(file).at(0).at(0), given.expected, 1e-5) << file;
    }
  }
}

}  // namespace
}  // namespace zoravi::test
