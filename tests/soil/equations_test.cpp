/*
 * Checks the water balance of a soil cell, the balance of a subbasin and the split of rain at the
 * surface against values worked out by hand. The single steps of a cell are called first, each on
 * a copy of a constant state with a few stores changed, and then the whole cell balance, which
 * must also conserve water from random states. The subbasin tests feed in the means over the cells
 * directly, so they do not depend on the cell equations. Depths are in mm and time steps in
 * minutes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "soil/cell_balance.h"
#include "soil/green_ampt.h"
#include "soil/subbasin_balance.h"

namespace zoravi::test {
namespace {

// The capillary reach is 0.2 * 1000 mm * 0.5 = 100 mm.
constexpr SoilColumn kColumn{.root_capacity = 100,
                             .root_depth = 1,
                             .drainable_porosity = 0.2F,
                             .conductivity = 4,
                             .deficit_offset = 0};
constexpr SoilParameters kParameters{.recession = 50,
                                     .conductivity_scale = 2,
                                     .direct_runoff_minutes = 60,
                                     .interflow_capacity = 20,
                                     .interflow_retention = 0.9F,
                                     .delayed_minutes = 120,
                                     .leakage = 0.1F,
                                     .bypass_threshold = 5,
                                     .return_share = 0.5F,
                                     .snow_runoff_share = 0.25F};
// 10 mm have evaporated since the last step, and the inactive soil lacks 15 mm.
constexpr SoilStores kDrying{.root_filling = 0.6F,
                             .old_root_filling = 0.7F,
                             .deficit = 0,
                             .unsaturated = 0,
                             .interflow = 0,
                             .inactive_filling = 0.5F,
                             .inactive_capacity = 30,
                             .wetted_share = 0.5F};

// The deficit and the room left in the root zone and in the inactive soil count as negative water,
// so the result is often below zero and only its change means anything. Starting the sum with a
// double keeps float rounding out of the comparison before and after a step.
double StoredWater(const SoilStores& soil, const SoilColumn& column) {
  return double{soil.unsaturated} + soil.interflow - soil.deficit -
         column.root_capacity * (1.0 - soil.root_filling) -
         soil.inactive_capacity * (1.0 - soil.inactive_filling);
}

TEST(CellBalance, ReinfiltrationIsLimitedByTheStoreOrByTheRoomInTheRootZone) {
  const struct {
    // A quarter of the smaller of store and room is drawn: the store of 10 mm gives 2.5, while at
    // a filling of 0.96 only 4 of 100 mm are free, which gives 1. An overfull root zone with an
    // empty store and a store of almost no capacity must leave everything as it is.
    float filling, store, capacity, drawn;
  } cases[] = {{0.6F, 10, 20, 2.5}, {0.96F, 10, 20, 1}, {1.1F, 0, 20, 0}, {0.6F, 10, 0.001F, 0}};
  for (const auto& given : cases) {
    SoilStores soil = kDrying;
    soil.root_filling = given.filling;
    soil.interflow = given.store;
    SoilParameters parameters = kParameters;
    parameters.interflow_capacity = given.capacity;
    Reinfiltrate(soil, kColumn, parameters);
    EXPECT_NEAR(soil.interflow, given.store - given.drawn, 1e-5);
    EXPECT_NEAR(soil.root_filling, given.filling + given.drawn / 100, 1e-6);
  }
}

TEST(CellBalance, GroundwaterRisesAsFarAsItsDeficitAllows) {
  const struct {
    const char* name;
    float deficit, return_share;
    // Whatever the root zone and the inactive soil take up is added to the deficit. With a reach
    // of 100 mm, a deficit of 60 wets a share of 0.4 and replaces that share of the 10 mm
    // evaporated. At a deficit of 20 the share grows from 0.5 to 0.8: the old part gets back 5 mm,
    // and 0.3 / 0.5 of the 35 mm still free adds 21. The 15 mm are what the inactive soil lacked
    // when its capacity falls from 30 to 0.
    float wetted, filling, inactive_capacity, new_deficit;
  } cases[] = {
      {"saturated", 0.1F, 0.5, 1, 1, 0, 0.1F + 40 + 15},
      {"falling", 60, 0.5, 0.4F, 0.64F, 0, 60 + 4 + 15},
      {"rising", 20, 0.5, 0.8F, 0.86F, 0, 20 + (5 + 0.3F * 35 / 0.5F) + 15},
      {"below the roots", 110, 0.5, -0.1F, 0.6F, 30, 110},
      {"no reach", 10, 0, 1, 0.6F, -100, 10 + 0.5F * 130},
  };
  for (const auto& given : cases) {
    SCOPED_TRACE(given.name);
    SoilStores soil = kDrying;
    soil.deficit = given.deficit;
    SoilParameters parameters = kParameters;
    parameters.return_share = given.return_share;
    RiseFromGroundwater(soil, kColumn, parameters);
    EXPECT_NEAR(soil.wetted_share, given.wetted, 1e-6);
    EXPECT_NEAR(soil.root_filling, given.filling, 1e-6);
    EXPECT_NEAR(soil.inactive_capacity, given.inactive_capacity, 1e-4);
    EXPECT_NEAR(soil.deficit, given.new_deficit, 1e-4);
  }
}

TEST(CellBalance, OverflowFillsTheInactiveSoilFirst) {
  const struct {
    float filling, inactive_capacity;
    // A filling of 1.06 spills 6 mm, which lift the inactive filling by 6 / 30. A filling of 1.2
    // spills 20 mm: 15 fill the inactive soil, whose capacity then becomes 0, and 5 go on to the
    // unsaturated store. A capacity of 0.9 is passed over.
    float inactive_filling, new_capacity, unsaturated;
  } cases[] = {{1.06F, 30, 0.7F, 30, 0}, {1.2F, 30, 1, 0, 5}, {1.06F, 0.9F, 0.5, 0.9F, 6}};
  for (const auto& given : cases) {
    SoilStores soil = kDrying;
    soil.root_filling = given.filling;
    soil.inactive_capacity = given.inactive_capacity;
    DrainRootZone(soil, kColumn);
    EXPECT_EQ(soil.root_filling, 1);
    EXPECT_NEAR(soil.inactive_filling, given.inactive_filling, 1e-6);
    EXPECT_EQ(soil.inactive_capacity, given.new_capacity);
    EXPECT_NEAR(soil.unsaturated, given.unsaturated, 1e-4);
  }
}

TEST(CellBalance, HeavyMeltOnAFullRootZoneTakesEveryPath) {
  const SoilStores full{1, 1, 0, 0, 0, 1, 0, 1};
  SoilStores soil = full;
  // Of 80 mm, 20 run off over the snow. The deficit of 50 mm has room for 30 below the interflow
  // store, that takes 20, and 10 are left over.
  SoilFluxes fluxes = BalanceCell(soil, {80, 3, 10.5}, 50, kColumn, kParameters);
  EXPECT_FLOAT_EQ(fluxes.infiltration, 60);
  EXPECT_NEAR(fluxes.direct_runoff, 10 + 20 + 3, 1e-4);
  // The interflow store keeps 0.9 of its 20 mm and releases the rest.
  EXPECT_NEAR(fluxes.interflow, 2, 1e-5);
  // Recharge is 4 * 2 = 8 mm at a deficit of 0 and falls by exp(-deficit / recession), here
  // exp(-50 / 50). Leakage falls by the same factor.
  EXPECT_NEAR(fluxes.recharge, 8 / std::exp(1), 1e-6);
  EXPECT_NEAR(fluxes.leakage, 0.1 / std::exp(1), 1e-7);
  EXPECT_NEAR(soil.unsaturated, 30 - 8 / std::exp(1), 1e-5);

  soil = full;
  // A negative deficit leaves no room below the interflow store, so that store takes all 8 mm and
  // keeps 7.2. Recharge stops, and leakage stays at its full 0.1 instead of growing with exp(30 /
  // 50).
  fluxes = BalanceCell(soil, {8, 0, 10}, -30, kColumn, kParameters);
  EXPECT_EQ(fluxes.direct_runoff, 0);
  EXPECT_NEAR(soil.interflow, 7.2, 1e-5);
  EXPECT_EQ(fluxes.recharge, 0);
  EXPECT_FLOAT_EQ(fluxes.leakage, 0.1F);
}

TEST(CellBalance, OnlyWaterAboveTheThresholdPassesADryRootZone) {
  for (const float water : {5.F, 7.F}) {
    SoilStores soil = kDrying;
    // The deficit passed in replaces the 0 of the stores. At 2000 mm it lies far beyond the
    // capillary reach, so the root zone gains nothing but the first 5 mm of water.
    BalanceCell(soil, {water, 0, 0}, 2000, kColumn, kParameters);
    EXPECT_FLOAT_EQ(soil.root_filling, 0.65F);
    EXPECT_EQ(soil.old_root_filling, soil.root_filling);
    EXPECT_FLOAT_EQ(soil.unsaturated, water - 5);
  }
}

TEST(CellBalance, ConservesWaterFromAnyState) {
  std::mt19937 random(1);
  const auto between = [&](float low, float high) {
    return std::uniform_real_distribution(low, high)(random);
  };
  for (int trial = 0; trial < 20000; ++trial) {
    SoilStores soil{between(0, 1),  between(0, 1), between(-30, 200), between(0, 40),
                    between(0, 20), between(0, 1), between(0, 150),   between(-2, 1)};
    SoilParameters parameters = kParameters;
    parameters.return_share = std::max(0.F, between(-0.2F, 1));
    parameters.interflow_capacity = std::max(0.F, between(-5, 40));
    // A store above its capacity is not a valid start, so the random one is cut to fit.
    soil.interflow = std::min(soil.interflow, parameters.interflow_capacity);
    parameters.bypass_threshold = between(0, 60);
    const GroundInput input{between(0, 60), between(0, 5), between(0, 20)};

    const double before = StoredWater(soil, kColumn);
    // The cell gets its own deficit back as the new one; another value would change the stored
    // water without any flux to account for it.
    const SoilFluxes out = BalanceCell(soil, input, soil.deficit, kColumn, parameters);
    ASSERT_NEAR(
        StoredWater(soil, kColumn) - before + out.direct_runoff + out.interflow + out.recharge,
        input.water + input.infiltration_excess, 2e-4)
        << trial;
  }
}

TEST(SubbasinBalance, BaseflowFollowsTheDeficitOfTheStepBefore) {
  SoilSubbasin subbasin{.parameters = kParameters,
                        .saturated_baseflow = 3,
                        .mean_deficit = 100,
                        .direct_runoff = 1,
                        .delayed_baseflow = 0.4F};
  const CellMeans cells{
      .arriving_runoff = 5, .interflow = 0.5, .deficit = 104, .recharge = 2, .leakage = 0.1};
  BalanceSubbasin(subbasin, cells, 60);
  const double baseflow = 3 * std::exp(-2);
  // The direct runoff moves from 1 towards the arriving 5 by exp(-60 / 60), and the delayed
  // baseflow from 0.4 towards the leakage of 0.1 by exp(-60 / 120). The baseflow uses the old
  // deficit of 100, not the 104 of the cells: 3 * exp(-100 / 50).
  EXPECT_NEAR(subbasin.Runoff(),
              (5 - 4 * std::exp(-1)) + 0.5 + baseflow + (0.1 + 0.3 * std::exp(-0.5)), 1e-6);
  EXPECT_NEAR(subbasin.mean_deficit, 104 + baseflow - 2 + 0.1, 1e-5);
}

// Q0 = exp(ln(dt x 6e7 x Tkorr) - lambda): 1 mm at Tkorr = e^2 / 3.6e9 for an hour and lambda 2,
// and exactly 0 without transmissivity, which is a saturated zone that never drains.
TEST(SubbasinBalance, TheBaseflowAtSaturationScalesWithTkorr) {
  SoilParameters parameters = kParameters;
  parameters.transmissivity = static_cast<float>(std::exp(2.0) / 3.6e9);
  EXPECT_NEAR(SaturatedBaseflow(2, parameters, 60), 1, 1e-6);
  parameters.transmissivity = 0;
  EXPECT_EQ(SaturatedBaseflow(2, parameters, 60), 0);
  SoilSubbasin subbasin{.parameters = parameters, .mean_deficit = -3};
  const CellMeans cells{
      .arriving_runoff = 0, .interflow = 0, .deficit = -3, .recharge = 2, .leakage = 0};
  BalanceSubbasin(subbasin, cells, 60);
  EXPECT_EQ(subbasin.Runoff(), 0);
  EXPECT_EQ(subbasin.mean_deficit, -5);
}

TEST(SubbasinBalance, KeepsTheMeanRechargeAndLeakageAsFloats) {
  // 0.5 + 0.75 * 2^-25 is 0.5 as a float, but 1 less it is not 0.5 as a float.
  const double above_half = 0.5 + 0.75 * std::ldexp(1.0, -25);
  struct Case {
    double recharge, leakage;
    float mean_deficit;
  };
  // In the first case 1 - 0.5 is exact only if the recharge is rounded before it is subtracted. In
  // the second, 1 - 1.5 + 0.5 gives 0, while an unrounded leakage would leave a tiny remainder. No
  // baseflow is set that could hide either.
  for (const Case& c : {Case{above_half, 0, 0.5F}, Case{1.5, above_half, 0}}) {
    SoilSubbasin subbasin{.parameters = kParameters};
    const CellMeans cells{.arriving_runoff = 0,
                          .interflow = 0,
                          .deficit = 1,
                          .recharge = c.recharge,
                          .leakage = c.leakage};
    BalanceSubbasin(subbasin, cells, 60);
    EXPECT_EQ(subbasin.mean_deficit, c.mean_deficit) << c.recharge;
  }
}

TEST(GreenAmpt, FillablePorosityHasADrainedAndADriedPart) {
  SoilStores soil = kDrying;
  // Without a deficit only the dried part is left: 0.4 of the 100 mm that 1000 mm of roots can
  // hold.
  EXPECT_NEAR(FillablePorosity(soil, kColumn), 0.04, 1e-7);
  soil.deficit = 40;
  soil.unsaturated = 10;
  EXPECT_NEAR(FillablePorosity(soil, kColumn), 0.15 + 0.04, 1e-7);
}

TEST(GreenAmpt, ExcessBeginsWhenTheSurfaceIsSaturated) {
  // With a suction of 100 mm and a porosity of 0.2, 10 mm saturate a soil of 2 mm in half a step.
  const double first = 10 - (0.5 + std::sqrt(0.25 + 45 + 25));
  // A surface at capacity from the start of the step takes in 1 + sqrt(81) = 10 mm, which leaves
  // 10 of 20 mm.
  const double later = 20 - (1 + std::sqrt(1 + 80));
  // Macropores take their share of the excess, and a share of 1 takes all of it though the surface
  // stays at capacity. The 6 mm are below the 10 mm that can enter, so there is no excess, and the
  // state before decides the flag. Water no faster than the conductivity, or a conductivity or
  // porosity of 0, gives no excess and clears the flag.
  const struct {
    float water, conductivity, porosity;
    bool was_at_capacity;
    float macropores;
    double excess;
    bool at_capacity;
  } cases[] = {
      {10, 2, 0.2F, false, 0, first, true}, {20, 2, 0.2F, true, 0.25, 0.75 * later, true},
      {20, 2, 0.2F, true, 1, 0, true},      {6, 2, 0.2F, true, 0, 0, true},
      {6, 2, 0.2F, false, 0, 0, false},     {2, 2, 0.2F, true, 0, 0, false},
      {20, 0, 0.2F, true, 0, 0, false},     {20, 2, 0, true, 0, 0, false},
  };
  for (const auto& given : cases) {
    SCOPED_TRACE(&given - cases);
    const SurfaceSplit split = Infiltrate(given.water, given.conductivity, 100, given.porosity,
                                          given.was_at_capacity, given.macropores);
    EXPECT_NEAR(split.excess, given.excess, 1e-5);
    EXPECT_NEAR(split.infiltration, given.water - given.excess, 1e-5);
    EXPECT_EQ(split.at_capacity, given.at_capacity ? 1 : 0);
  }
}

}  // namespace
}  // namespace zoravi::test
