/*
 * Checks how the demand for evaporation is met from snow, lake and soil. Several tests start the
 * module, overwrite the demand grids through Set and then call a single stage, so that the
 * expected amounts can be worked out by hand. A full time step runs CalcPotentialET, which clears
 * the real amounts and sets the demand, then CalcSnowEvaporation and then CalcRealET. SumRealET
 * reports a total without touching the soil.
 */
#include <random>

#include "evapotranspiration_fixture.h"

namespace zoravi::test {
namespace {

using Grids = EvaporationRun::Grids;
constexpr ModelDate kNoon = EvaporationRun::kNoon;

// Start must have run before, since it registers the demand grids that are filled here.
void Set(EvaporationRun& test, const Grids& values) {
  for (const auto& [name, value] : values) test.run.grid(name).Fill(value);
}

TEST(SnowEvaporation, MeetsTheLayersFirstAndThenTheSoil) {
  struct Case {
    float snow, soil_demand;
    float evaporation, layer_left, soil_left;
  };
  // In the first case 3 mm of snow cover the layer's 2 mm and 1 mm of the soil's 2 mm, which
  // leaves a soil demand of 1. In the last one the demands add up to 2 - 3 = -1, so the snow grows
  // from 9 to 10 mm. Without snow, dew is left to the soil.
  const Case cases[] = {
      {3, 2, 3, 0, 1}, {1, 2, 1, 1, 2}, {9, 2, 4, 0, 0}, {0, -1, 0, 2, -1}, {9, -3, -1, 0, 0}};
  for (const Case& given : cases) {
    SCOPED_TRACE(&given - cases);
    EvaporationRun test;
    Evapotranspiration& module = test.Start({{"snow", given.snow}});
    module.SetSolidSnowStorageGrid(&test.run.grid("snow"));
    Set(test, {{"pot_transpiration1", 2}, {"potential_evaporation", given.soil_demand}});
    module.CalcSnowEvaporation(kNoon);
    test.Expect({{"snow_evaporation", given.evaporation},
                 {"snow", given.snow - given.evaporation},
                 {"pot_transpiration1", given.layer_left},
                 {"potential_evaporation", given.soil_left}});
  }
}

TEST(RealEvapotranspiration, IsLimitedByTheSoilOrTheLake) {
  struct Case {
    float storage, capacity, ponding, demand, soil_demand;
    float transpiration, evaporation, storage_left, ponding_left, demand_left;
  };
  // The storage is a fraction of the capacity: in the first case a loss of 1 + 1 mm out of 100 mm
  // lowers it from 0.3 to 0.28. Stress halves the transpiration there, but not the evaporation.
  // The demand falls only by what a lake gives, as in 8 - 5 = 3.
  const Case cases[] = {
      {0.3F, 100, 0, 2, 1, 1, 1, 0.28F, 0, 2},    // stress lowers only the transpiration
      {0.7F, 1, 0, 2, 1, 0.7F, 0, 0, 0, 2},       // the soil runs dry
      {0.7F, 100, 0, 0, -1, 0, -1, 0.71F, 0, 0},  // dew
      {0.7F, 0, 0, 2, 1, 0, 0, 0.7F, 0, 2},       // no soil
      {0.7F, 100, 5, 3, 1, 3, 0, 0.7F, 2, 0},     // a lake
      {0.7F, 100, 5, 8, 1, 5, 1, 0.69F, 0, 3},    // a lake that dries up
      {0.7F, 100, 1, 2, 1, 2, 1, 0.67F, 1, 2},    // too shallow for a lake
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(&given - cases);
    EvaporationRun test;
    test.Start({{"soil_storage", given.storage}, {"available_soil_moisture", given.capacity}});
    test.Flood(given.ponding);
    Set(test, {{"pot_transpiration1", given.demand}, {"potential_evaporation", given.soil_demand}});
    test.module->CalcRealET(kNoon);
    test.Expect({{"real_transpiration1", given.transpiration},
                 {"real_evaporation", given.evaporation},
                 {"real_transpiration0", given.transpiration + given.evaporation},
                 {"soil_storage", given.storage_left},
                 {"ponding", given.ponding_left},
                 {"pot_transpiration1", given.demand_left},
                 {"lake_evaporation", given.ponding > 1 ? given.transpiration : 0}});
  }
}

// What the lake gives is its loss; what the soil of a shallow lake gives is not.
TEST(RealEvapotranspiration, TheLayersDrawOnTheLakeWhileItIsDeeperThan1Mm) {
  struct Case {
    float ponding;
    float lower_layer, lake_evaporation, storage_left;
  };
  // From 5 mm the upper layer takes 3 and leaves 2, still a lake, so the lower layer gets just
  // those 2. From 3.5 mm it leaves 0.5, so the lower layer's 3 mm and the evaporation of 1 mm come
  // from the soil: 0.7 - 4 / 100 = 0.66.
  for (const Case& given : {Case{5, 2, 5, 0.69F}, Case{3.5F, 3, 3, 0.66F}}) {
    SCOPED_TRACE(given.ponding);
    EvaporationRun test;
    test.AddUndergrowth();
    test.Start();
    test.Flood(given.ponding);
    Set(test, {{"pot_transpiration1", 3}, {"pot_transpiration2", 3}, {"potential_evaporation", 1}});
    test.module->CalcRealET(kNoon);
    test.Expect({{"real_transpiration1", 3},
                 {"real_transpiration2", given.lower_layer},
                 {"lake_evaporation", given.lake_evaporation},
                 {"soil_storage", given.storage_left}});
  }
}

TEST(RealEvapotranspiration, AllLayersFeelTheStressOfTheStartOfTheStep) {
  EvaporationRun test;
  test.AddUndergrowth();
  // 0.3 of 10 mm is 3 mm. Stress halves the demand of both layers to 1 mm, which leaves 1 mm for
  // the evaporation. Stress worked out anew after the first layer, at 0.2, would not give the
  // second the same amount.
  test.Start({{"soil_storage", 0.3F}, {"available_soil_moisture", 10}});
  Set(test, {{"pot_transpiration1", 2}, {"pot_transpiration2", 2}, {"potential_evaporation", 2}});
  test.module->CalcRealET(kNoon);
  test.Expect({{"real_transpiration2", 1}, {"real_evaporation", 1}, {"soil_storage", 0}});
}

TEST(RealEvapotranspiration, TheDailyMethodsNeedNoLandUseButHeedOne) {
  constexpr float kHamon = 2.851955F;
  for (const float landuse : {EvaporationRun::kWithout, 1.F, kNodata}) {
    EvaporationRun test;
    auto& module = test.Start({{"landuse1", landuse}, {"snow", 1}}, {{2, "1440"}, {3, "2"}});
    module.SetSolidSnowStorageGrid(&test.run.grid("snow"));
    module.CalcPotentialET(EvaporationRun::kWholeDay);
    module.CalcSnowEvaporation(EvaporationRun::kWholeDay);
    module.CalcRealET(EvaporationRun::kWholeDay);
    // A missing land use grid counts as land, but a cell without data in an existing grid is
    // skipped: its snow stays and its total is 0.
    const bool present = landuse != kNodata;
    test.Expect({{"snow", present ? 0 : 1}, {"real_transpiration0", present ? kHamon : 0}});
  }
}

TEST(RealEvapotranspiration, TheTotalIsWhatSnowLakeSoilAndCanopyLose) {
  EvaporationRun test;
  test.AddUndergrowth();
  Evapotranspiration& module = test.Start({{"snow", 0}, {"available_soil_moisture", 2}});
  test.Flood(0);
  module.SetSolidSnowStorageGrid(&test.run.grid("snow"));
  test.run.AddGrid("interception_evaporation0", 0.25);
  std::mt19937 random(1);
  // Negative draws become 0, so each store starts empty in about half of the steps and the limits
  // are met often.
  const auto up_to = [&](float top) {
    return std::max(0.F, std::uniform_real_distribution(-top, top)(random));
  };
  // The factor 2.0 is the capacity given to Start and turns the stored fraction into mm, so the
  // two must change together.
  const auto water = [&] { return test["snow"] + test["ponding"] + 2.0 * test["soil_storage"]; };

  for (int step = 0; step < 500; ++step) {
    Set(test, {{"snow", up_to(0.6F)}, {"ponding", up_to(2)}, {"soil_storage", up_to(1)}});
    const double before = water();
    const ModelDate date{2001, 1, 15, step % 24 + 1};
    module.CalcPotentialET(date);
    module.CalcSnowEvaporation(date);
    module.CalcRealET(date);
    // The 0.25 mm are the interception evaporation, which belongs to the total although none of
    // the three stores loses it.
    ASSERT_NEAR(test["real_transpiration0"], before - water() + 0.25, 5e-7);
  }
}

TEST(SumRealET, AddsSnowAndInterceptionAndLeavesTheSoilAlone) {
  EvaporationRun test;
  Evapotranspiration& module = test.Start({{"interception_evaporation0", 0.25}});
  Set(test, {{"pot_transpiration1", 9}, {"real_transpiration0", 2}, {"snow_evaporation", 0.5}});
  module.SumRealET(kNoon);
  module.FlushBuffers();
  // 2 + 0.5 + 0.25 = 2.75; the open demand of 9 does not count.
  EXPECT_EQ(LoadSeries("etr.txt").at(0).at(0), 2.75);
  test.Expect({{"soil_storage", 0.7F}});
}

TEST(SumRealET, FindsTheRealEvaporationClearedByEveryPotentialStep) {
  EvaporationRun test;
  Evapotranspiration& module = test.Start();
  for (int step = 0; step < 2; ++step) {
    // These stand for the amounts of an earlier step. If CalcPotentialET kept them, SumRealET
    // would count them again.
    Set(test, {{"real_transpiration0", 2}, {"real_transpiration1", 2}, {"real_evaporation", 2}});
    module.CalcPotentialET(kNoon);
    test.Expect({{"real_transpiration0", 0}, {"real_transpiration1", 0}, {"real_evaporation", 0}});
    module.SumRealET(kNoon);
  }
}

}  // namespace
}  // namespace zoravi::test
