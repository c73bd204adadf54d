/*
 * Runs the interception module on three cells and checks what each layer stores, evaporates and
 * lets through. The fixture supplies rain and ice, AddLayers adds the grids of the layers, and
 * Build then writes the control file and sets the module up, so AddLayers has to come first where
 * the module is to run. Water goes from layer 1 downwards, the throughfall of one layer being the
 * input of the next. Cases worked out by hand are joined by a balance test with random weather for
 * one and three layers.
 */
#include "modules/interception/interception.h"

#include <gmock/gmock.h>

#include <random>

#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr ModelDate kLastStep{2001, 12, 31, 24};
constexpr Cell kWood{1, 1};
constexpr Cell kGap{1, 2};  // its second layer is absent
constexpr Cell kGlacier{1, 3};

/// Three cells whose layers each hold 1 mm and cover the ground.
class InterceptionTest : public testing::Test {
 protected:
  void AddLayers(int count) {
    tables.landuse.entries.resize(1);
    tables.multilayer.entries.emplace_back().landuse_codes.resize(count);
    // Layer 0 holds the totals. With a leaf area index of 5 and the default film depth of Build, a
    // layer takes up 5 * 0.2 = 1 mm.
    for (int layer = 0; layer <= count; ++layer) {
      run.AddGrid(LayerGridName("landuse", layer), 1)[kGap] = layer == 2 ? kNodata : 1;
      run.AddGrid(LayerGridName("leaf_area_index", layer), 5);
      run.AddGrid(LayerGridName("vegetation_coverage_degree", layer), 1);
      run.AddGrid(LayerGridName("pot_transpiration", layer), layer == 0 ? 2 : 0.4F);
      run.AddGrid(LayerGridName("potential_InterceptionEvap", layer), 0.8F);
      run.AddGrid(LayerGridName("real_transpiration", layer), 0);
    }
  }

  // Method 1 evaporates up to pot_transpiration, method 2 up to potential_InterceptionEvap and
  // method 3 nothing. The result is null if `on` is 0.
  std::unique_ptr<Interception> Build(int method, int read_storage = 0, int on = 1,
                                      float film_depth = 0.2F) {
    run.SetControlFile(fmt::format(
        "[interception_model]\n{}\n60\n{}\ntf.grd\n0\ntf.txt 2001\nei.grd\n0\nei.txt 2001\n"
        "si.grd\n3\nsi.txt 2001\n{}\n{}\n",
        on, method, film_depth, read_storage));
    return run.Build<Interception>(tables);
  }

  // The references below are taken from run, and members are initialised in the order of their
  // declaration, so run must stay ahead of them.
  TestRun run{{{1, 1, 2}}};
  ParameterTables tables;
  Grid& water = run.AddGrid("precipitation", 3);
  Grid& glacier = run.AddGrid("ice_firn", {{kNodata, kNodata, 1}});
};

TEST_F(InterceptionTest, SingleLayerEvaporatesItsTranspirationDemand) {
  AddLayers(1);
  Build(1)->RunTimeStep(kLastStep);
  EXPECT_FLOAT_EQ(run.grid("throughfall0")[kWood], 2);
  EXPECT_FLOAT_EQ(run.grid("interception_evaporation0")[kWood], 0.4F);
  EXPECT_FLOAT_EQ(run.grid("interception_storage0")[kWood], 0.6F);
  // With a single layer the total becomes what is left of that layer's demand, 0.4 - 0.4 = 0, and
  // not 2 - 0.4. The glacier keeps its 2.
  EXPECT_THAT(ToRows(run.grid("pot_transpiration0"))[0], ElementsAre(0, 0, 2));
}

TEST_F(InterceptionTest, CapacityTakesTheLandUsesOwnDepthFirst) {
  AddLayers(1);
  ExpectError([&] { Build(3, 0, 1, -1); }, 17, "found SIdicke -1");

  tables.landuse.entries.resize(2);
  // This gives 5 * 0.3 = 1.5 mm. The 0 of the second land use is a depth of its own too, so
  // neither falls back on the -1 that was refused above.
  tables.landuse.entries[0].intercep_cap = 0.3F;
  tables.landuse.entries[1].intercep_cap = 0;
  run.grid("landuse1")[kGap] = 2;
  Build(3, 0, 1, -1)->RunTimeStep(kLastStep);
  EXPECT_THAT(ToRows(run.grid("interception_storage0"))[0], ElementsAre(1.5, 0, 0));
}

TEST_F(InterceptionTest, WaterPassesAnAbsentLayerAndIsUntouchedOnAGlacier) {
  AddLayers(3);
  water.Fill(5);
  const auto module = Build(2);
  module->RunTimeStep(kLastStep);
  module->FlushBuffers();

  EXPECT_THAT(ToRows(run.grid("throughfall0"))[0], ElementsAre(2, 3, 5));
  EXPECT_THAT(ToRows(run.grid("throughfall2"))[0], ElementsAre(3, 0, 0));
  EXPECT_FLOAT_EQ(run.grid("interception_evaporation0")[kWood], 3 * 0.8F);
  // Each layer evaporates 0.8 mm but gives up no more than its demand of 0.4, so the total falls
  // from 2 to 0.8 mm.
  EXPECT_NEAR(run.grid("pot_transpiration0")[kWood], 2 - 3 * 0.4, 1e-6);
  EXPECT_FLOAT_EQ(run.grid("pot_transpiration1")[kGlacier], 0.4F);
  EXPECT_THAT(ReadText("tf_Layer_1.txt"),
              HasSubstr("throughfall_in_mm_layer_1__submodel:interception_model\n"));
  // By zone 1, zone 2 (the glacier) and in total. An absent layer counts with 0.
  EXPECT_THAT(LoadSeries("tf.txt"), ElementsAre(ElementsAre(2.5, 5, 3.33333)));
  // Zone 1 is the mean of wood and gap, (2.4 + 1.6) / 2 = 2, and the total is 4 / 3 = 1.33333.
  EXPECT_THAT(LoadSeries("ei.txt"), ElementsAre(ElementsAre(2, 0, 1.33333)));
  EXPECT_THAT(LoadSeries("si.txt"), ElementsAre(ElementsAre(0.5, 0, 0.33333)));
  EXPECT_THAT(LoadSeries("ei_Layer_2.txt"), ElementsAre(ElementsAre(0.4, 0, 0.26667)));
  EXPECT_THAT(LoadSeries("tf_Layer_3.txt"), ElementsAre(ElementsAre(2.5, 0, 1.66667)));
}

/// Layer count and method.
class InterceptionBalanceTest : public InterceptionTest,
                                public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(InterceptionBalanceTest, ConservesWaterInEveryLayerOfEveryCell) {
  const auto [layers, method] = GetParam();
  AddLayers(layers);
  run.grid("vegetation_coverage_degree1").Fill(0.7F);
  const auto module = Build(method);
  std::mt19937 random(1);
  const auto up_to = [&](float top) { return std::uniform_real_distribution(0.F, top)(random); };
  const auto at = [&](std::string_view name, int layer, Cell cell) {
    return run.grid(LayerGridName(name, layer))[cell];
  };

  int evaporating_steps = 0;
  for (int step = 0; step < 200; ++step) {
    std::vector<Grid> before;
    for (int layer = 0; layer <= layers; ++layer) {
      // RunTimeStep changes the storage grids in place, so the gain can only be worked out from
      // copies.
      before.push_back(run.grid(LayerGridName("interception_storage", layer)).Clone());
      run.grid(LayerGridName("pot_transpiration", layer)).Fill(up_to(0.5F));
    }
    water.Fill(step % 3 == 0 ? up_to(4) : 0);
    // With the leaf area the capacity changes as well and may drop below what a layer already
    // holds.
    run.grid("leaf_area_index1").Fill(up_to(6));
    module->RunTimeStep({2001, 1, 1, 1});
    evaporating_steps += at("interception_evaporation", 0, kWood) > 0;

    for (const Cell cell : {kWood, kGap, kGlacier}) {
      SCOPED_TRACE(fmt::format("step {}, column {}", step, cell.column));
      float input = water[cell];
      for (int layer = 1; layer <= layers; ++layer) {
        const float outflow =
            at("throughfall", layer, cell) + at("interception_evaporation", layer, cell);
        const float gain = at("interception_storage", layer, cell) - before[layer][cell];
        // On the glacier and in the absent layer, throughfall and evaporation must both be 0.
        // `input` is then kept as it is for the layer below.
        const bool passes =
            cell.column == kGlacier.column || (cell.column == kGap.column && layer == 2);
        ASSERT_EQ(passes ? outflow : 0, 0) << "layer " << layer;
        if (passes) continue;
        ASSERT_NEAR(outflow + gain, input, 1e-6) << "layer " << layer;
        ASSERT_GE(at("pot_transpiration", layer, cell), 0) << "layer " << layer;
        input = at("throughfall", layer, cell);
      }
      ASSERT_EQ(at("throughfall", 0, cell), input);
      ASSERT_NEAR(at("throughfall", 0, cell) + at("interception_evaporation", 0, cell) +
                      at("interception_storage", 0, cell) - before[0][cell],
                  water[cell], 1e-6);
    }
  }
  // Keeps the balance from holding just because nothing evaporates: methods 1 and 2 must do so in
  // more than 50 of the 200 steps, and method 3 must not.
  EXPECT_EQ(evaporating_steps > 50, method != 3) << evaporating_steps;
}

INSTANTIATE_TEST_SUITE_P(OneAndThreeLayersByEveryMethod, InterceptionBalanceTest,
                         testing::Combine(testing::Values(1, 3), testing::Values(1, 2, 3)));

TEST_F(InterceptionTest, StartsFromStoredGridsAndKeepsThemWithoutEvaporation) {
  AddLayers(1);
  // The total and the layer are stored separately, so both files are written. Rain of 0.25 mm
  // raises 0.5 to 0.75, while the second cell is full and stays at 1.
  for (const char* file : {"si.grd", "si_Layer_1.grd"}) WriteText(file, AsciiGrid({{0.5, 1, 0}}));
  water.Fill(0.25);
  run.grid("pot_transpiration1").Fill(-0.5);  // dew
  Build(3, 1)->RunTimeStep(kLastStep);
  EXPECT_THAT(LoadGrid("si.grd").rows[0], ElementsAre(0.75, 1, 0));
  EXPECT_THAT(ToRows(run.grid("pot_transpiration0"))[0], ElementsAre(-0.5, -0.5, 2));
}

TEST_F(InterceptionTest, SwitchAndMissingInputs) {
  // No layer grids exist here, so the switch has to be looked at before the inputs.
  EXPECT_EQ(Build(1, 0, 0), nullptr);
  ExpectError([&] { Build(1); }, 33, "landuse1 not found in memory");
}

}  // namespace
}  // namespace zoravi::test
