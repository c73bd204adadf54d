#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "config/grids/cell_geometry.h"
#include "config/grids/region_weights.h"
#include "config/grids/slope_aspect.h"
#include "config/grids/soil_parameter_grids.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr float kNo = kNodata;

TEST(CellSizes, TheMissingGridsFollowFromTheSuppliedOnes) {
  using Triple = std::array<float, 3>;  // x, y, relative area; 0 where not supplied
  const std::pair<Triple, Triple> cases[] = {
      {{0, 0, 0}, {100, 100, 1}},  {{0, 0, 4}, {200, 200, 4}},   {{50, 400, 0}, {50, 400, 2}},
      {{50, 0, 2}, {50, 400, 2}},  {{0, 400, 2}, {50, 400, 2}},  {{50, 0, 0}, {50, 200, 1}},
      {{0, 400, 0}, {25, 400, 1}}, {{50, 400, 3}, {50, 400, 3}},
  };
  const char* names[] = {"CellSizeX", "CellSizeY", "RelCellArea"};
  const char* files[] = {"[zone_grid].$csx", "[zone_grid].$csy", "[zone_grid].$rca"};
  for (const auto& [supplied, expected] : cases) {
    TestRun run({{1, kNo}});
    for (int k = 0; k < 3; ++k) {
      if (supplied[k] != 0) run.AddGrid(names[k], {{supplied[k], 7}});
    }
    CreateCellSizeGrids(run.context);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(ToRows(run.grid(names[k])), (Rows{{expected[k], kNo}})) << names[k];
      EXPECT_EQ(std::filesystem::exists(files[k]), supplied[k] == 0);
    }
    EXPECT_EQ(Contains(run.messages.str(), "by more than 0.001%%\n"), supplied[2] == 3);
  }
}

TEST(CellSizes, MustBePositiveAndWithinTheRangeOfTheStatistics) {
  const std::tuple<const char*, float, const char*> cases[] = {
      {"CellSizeX", 0, "cell size in x direction is zero at row 1, column 1,\n"},
      {"CellSizeY", 0, "cell size in y direction is zero"},
      {"RelCellArea", kNo, "RelCellArea, row 1, column 1: found -9999"},
      {"CellSizeY", 1e30F, "found 1e+30, expected a CellSizeY from 0 to 1e10"},
      {"RelCellArea", 1.1e10F, "found 1.1e+10, expected a RelCellArea from 0 to 1e10"},
  };
  for (const auto& [name, value, message] : cases) {
    TestRun run(Rows{{1}});
    run.AddGrid(name, value);
    ExpectError([&] { CreateCellSizeGrids(run.context); }, 64, message);
  }
}

TEST(Coordinates, AddUpTheCellsToTheWestAndSouth) {
  TestRun run({{1, kNo, 1}, {1, 1, 1}});
  run.AddGrid("CellSizeX", 30);
  run.AddGrid("CellSizeY", {{1, 1, 1}, {40, 50, 60}});
  CreateCellSizeGrids(run.context);
  CreateCoordinateGrids(run.context);
  EXPECT_EQ(LoadGrid("[zone_grid].$cx").rows, (Rows{{0, kNo, 130}, {0, 30, 60}}));
  EXPECT_EQ(LoadGrid("[zone_grid].$cy").rows, (Rows{{40, kNo, 60}, {0, 0, 0}}));
}

TEST(SlopeAndAspect, OfPlanesUpToTheirEdges) {
  const struct {
    float to_east, to_south, slope, aspect;  // rise in m per cell of 100 m
  } cases[] = {{-100, 0, 45, 90}, {0, -100, 45, 180},       {1, 0, 0.5729, 270},
               {0, 100, 45, 0},   {100, 100, 54.7356, 315}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    TestRun run(Rows(3, {1, 1, 1}));
    Grid& elevation = run.AddGrid(kElevationModel, 0);
    for (int k = 0; k < 9; ++k)
      elevation[k / 3 + 1][k % 3 + 1] = k % 3 * c.to_east + k / 3 * c.to_south;
    CreateSlopeAspectGrids(run.context);
    const auto everywhere = [](float value) {
      return testing::Each(testing::Each(FloatNear(value, 1e-4)));
    };
    EXPECT_THAT(LoadGrid("[elevation_model].$sl").rows, everywhere(c.slope));
    EXPECT_THAT(LoadGrid("[elevation_model].$ex").rows, everywhere(c.aspect));
  }
}

TEST(SlopeAndAspect, TheBorderFacesTheMeanDirectionOfItsNeighbours) {
  // Cell (2, 2) faces atan(1/10) = 5.7106 degrees east of north and cell (2, 3) as far west of it.
  // Cell (1, 1) takes the first; cell (1, 2) that twice and the second once, whose unit vectors add
  // up to (1, 30) / sqrt(101): atan(1/30) = 1.9092 degrees.
  TestRun run(Rows(3, {1, 1, 1, 1}));
  run.AddGrid(kElevationModel, {{0, 0, 0, 0}, {0, 0, -1, 1}, {0, 10, 10, 0}});
  CreateSlopeAspectGrids(run.context);
  const Rows aspect = LoadGrid("[elevation_model].$ex").rows;
  EXPECT_THAT(aspect[1], ElementsAre(testing::_, FloatNear(5.7106, 1e-4), FloatNear(354.2894, 1e-4),
                                     testing::_));
  EXPECT_THAT(aspect[0], testing::ElementsAre(FloatNear(5.7106, 1e-4), FloatNear(1.9092, 1e-4),
                                              testing::_, testing::_));
  for (const auto& row : aspect) {
    for (const float degrees : row) EXPECT_LE(std::min(degrees, 360 - degrees), 5.7107);
  }
}

// On a plane rising 1 m per cell to the east (slope 0.5729, aspect 270), cell (1, 3) has no
// neighbour with a value when the fill reaches it: cell (2, 3) is filled only after it. Every cell
// with a height still faces the plane's way. A lone cell has nothing to take and lies flat.
TEST(SlopeAndAspect, EveryZoneCellWithAHeightGetsOne) {
  TestRun run(Rows(5, {1, 1, 1, 1, 1}));
  run.AddGrid(kElevationModel, {{kNo, kNo, 3, kNo, kNo},
                                {kNo, kNo, 3, kNo, kNo},
                                {1, 2, 3, 4, 5},
                                {1, 2, 3, 4, 5},
                                {1, 2, 3, 4, 5}});
  CreateSlopeAspectGrids(run.context);
  const Rows slope = LoadGrid("[elevation_model].$sl").rows;
  const Rows aspect = LoadGrid("[elevation_model].$ex").rows;
  for (const int row : {0, 1}) {
    EXPECT_THAT(slope[row], ElementsAre(kNo, kNo, FloatNear(0.5729, 1e-4), kNo, kNo));
    EXPECT_THAT(aspect[row], ElementsAre(kNo, kNo, FloatNear(270, 1e-4), kNo, kNo));
  }

  TestRun lone(Rows(1, {1}));
  lone.AddGrid(kElevationModel, 1500);
  CreateSlopeAspectGrids(lone.context);
  EXPECT_THAT(LoadGrid("[elevation_model].$sl").rows, ElementsAre(ElementsAre(0)));
  EXPECT_THAT(LoadGrid("[elevation_model].$ex").rows, ElementsAre(ElementsAre(0)));
}

TEST(SlopeAndAspect, MeanAspectsAddUnitVectors) {
  const std::pair<std::vector<float>, float> cases[] = {
      {{5, 355}, 0},
      {{90}, 90},
      {{80, 100}, 90},
      {{350, 20}, 5},
      {{100, 200, 300}, 200},
      // Directions that cancel have no mean: the plain one stands.
      {{90, 270}, 180},
      {{0, 180}, 90}};
  for (const auto& [aspects, mean] : cases) {
    EXPECT_NEAR(MeanAspect(aspects), mean, 1e-4) << testing::PrintToString(aspects);
  }
}

TEST(SlopeAndAspect, AHeightThatNoGroundHasIsNoData) {
  // The east column lies off the zones; cell (2, 3) has its neighbour there.
  const auto derive = [](float beyond) {
    TestRun run(Rows(4, {1, 1, 1, kNo}));
    run.AddGrid(kElevationModel,
                {{10, 20, 30, beyond}, {10, 25, 35, beyond}, {15, 20, 30, 40}, {10, 20, 30, 40}});
    CreateSlopeAspectGrids(run.context);
    return std::pair{LoadGrid("[elevation_model].$sl").rows,
                     LoadGrid("[elevation_model].$ex").rows};
  };
  const auto expected = derive(kNo);
  for (const float beyond : {-32768.F, -1000.5F, 10000.5F, 3e7F}) {
    EXPECT_EQ(derive(beyond), expected) << beyond;
  }
  EXPECT_NE(derive(10000), expected);
}

// The derived files of a run weigh a cell as the zone areas do, by a "RelCellArea" that the
// control file supplies, or by 1; a cell without a weight, off the zones, counts once.
TEST(DerivedGrids, WeighTheirCellsAsTheZoneAreasDo) {
  const struct {
    Rows weights;     // the supplied "RelCellArea"
    bool cell_sizes;  // 50 m by 400 m, of a relative area of 2
    float slope_count;
    const char* file;
    float count, mean;
  } cases[] = {
      {{}, false, 9, "[zone_grid].$csx", 6, 100},
      {{}, true, 9, "[zone_grid].$rca", 6, 2},
      {Rows(3, {4, 4, 4}), false, 6 * 4 + 3, "[zone_grid].$csx", 6 * 4, 200},
  };
  for (const auto& c : cases) {
    // The middle column lies off the zones, within the row extents: it has a slope.
    TestRun run(Rows(3, {1, kNo, 1}), c.weights);
    if (c.cell_sizes) {
      run.AddGrid("CellSizeX", 50);
      run.AddGrid("CellSizeY", 400);
    }
    run.AddGrid(kElevationModel, Rows(3, {0, 0, 0}));
    CreateCellSizeGrids(run.context);
    CreateSlopeAspectGrids(run.context);
    EXPECT_EQ(LoadGrid("[elevation_model].$sl").header.count, c.slope_count) << c.file;
    const GridFileHeader header = LoadGrid(c.file).header;
    EXPECT_EQ(header.count, c.count) << c.file;
    EXPECT_EQ(header.mean, c.mean) << c.file;
  }
}

TEST(SoilParameterGrids, ComeFromTheTableUnlessSupplied) {
  TestRun run({{1, kNo, 1}});
  ParameterTable<SoilTableEntry> soils;
  soils.entries.resize(2);
  soils.entries[1].f_cap = 25;
  soils.entries[1].m_sb = 35;
  run.AddGrid("soil_types", 2);
  run.AddGrid("root_depth1", 1.25);
  run.AddGrid("hydraulic_conductivity", 7);
  CreateSoilParameterGrids(run.context, soils);
  EXPECT_EQ(LoadGrid("soil_types.$fk").rows, (Rows{{312.5, kNo, 312.5}}));
  EXPECT_EQ(LoadGrid("soil_types.$na").rows, (Rows{{0.35F, kNo, 0.35F}}));
  EXPECT_FALSE(std::filesystem::exists("soil_types.$k"));
}

/// Regions along one row of 100 m cells.
struct RegionRun : TestRun {
  RegionRun(const std::vector<float>& codes, double distance)
      : TestRun({std::vector<float>(codes.size(), 1)}) {
    AddGrid("regression_regions", {codes});
    SetControlFile(fmt::format("[region_transition_distance]\n{}\n", distance));
    regions = SetUpRegressionRegions(context);
  }

  std::vector<float> Row(std::string_view name) { return ToRows(grid(name))[0]; }

  RegressionRegions regions;
};

TEST(Regions, OneRegionHasAllTheWeight) {
  RegionRun run({4, 4}, 300);
  EXPECT_EQ(LoadGrid("regression_regions.$rw1").rows, (Rows{{1, 1}}));
  EXPECT_EQ(run.context.grids.FindGrid("regression_weights2"), nullptr);
}

TEST(Regions, TwoRegionsBlendLinearlyOverTheTransition) {
  RegionRun run({7, 7, 7, 7, 3}, 300);
  EXPECT_EQ(run.regions.IndexOf(7), 1);
  EXPECT_EQ(run.regions.centres[1].mean_column, 2.5);
  EXPECT_THAT(run.Row("regression_regions2"), ElementsAre(0, 3, 3, 3, 7));
  EXPECT_THAT(run.Row("regression_weights2"),
              Pointwise(FloatNear(1e-6), {0.F, 0.F, 1 / 6.F, 1 / 3.F, 1 / 3.F}));
  EXPECT_THAT(RegionRun({7, 3}, 0).Row("regression_weights1"), ElementsAre(1, 1));
}

TEST(Regions, ACellBlendsTheTwoNearestOfMany) {
  // For the cell of region 3 the reach is 4 and both neighbours are 1 away, so the distances are
  // 3, 5, 5 and the offset is (0.9 - 0.5 cos(0.75 pi / 2)) / 8 = 0.088582.
  RegionRun run({1, 2, 3, 4, 5}, 400);
  EXPECT_EQ(run.Row("regression_regions2")[2], 4);
  EXPECT_EQ(run.Row("regression_regions3")[2], 2);
  EXPECT_NEAR(run.Row("regression_weights1")[2], 0.244751 / 0.467587, 1e-5);
  EXPECT_NEAR(run.Row("regression_weights2")[2], 0.111418 / 0.467587, 1e-5);
  EXPECT_NEAR(run.Row("regression_weights3")[2], 0.111418 / 0.467587, 1e-5);
}

TEST(Regions, BadCodes) {
  ExpectError([] { RegionRun({1, kNo}, 1); }, 3, "invalid region code in regression_regions");
  std::vector<float> codes;
  while (codes.size() < 31) codes.push_back(static_cast<float>(codes.size() + 1));
  ExpectError([&] { RegionRun(codes, 1); }, 4, "(max. 30)");
}

}  // namespace
}  // namespace zoravi::test
