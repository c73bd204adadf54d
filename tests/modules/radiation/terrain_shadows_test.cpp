#include "modules/radiation/terrain_shadows.h"

#include <gmock/gmock.h>
#include <omp.h>

#include <cmath>
#include <numbers>
#include <random>

#include "framework/grid/walk.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

Rows CastShadows(TerrainShadows& shadows, const Raster& raster, SunDirection sun) {
  Grid shadow = raster.NewGrid();
  shadows.Cast(sun);
  for (int row = 1; row <= raster.rows(); ++row) shadows.CopyRow(row, shadow[row]);
  return ToRows(shadow);
}

/// The tracing rule at its plainest: one ray after the other, one step after the other.
Rows TraceOneByOne(const Raster& raster, const Grid& elevation, SunDirection sun) {
  const int rows = raster.rows();
  const int columns = raster.columns();
  const int east = sun.azimuth <= 3.14159265359 ? 1 : -1;
  const int north = sun.azimuth <= 1.570796326795 || sun.azimuth > 4.7123889803850005 ? 1 : -1;
  const bool by_rows = std::abs(std::cos(sun.azimuth)) > 0.707106781;
  const double along = by_rows ? std::cos(sun.azimuth) : std::sin(sun.azimuth);
  const double across = by_rows ? std::sin(sun.azimuth) : std::cos(sun.azimuth);
  const int major = by_rows ? rows : columns;
  const int minor = static_cast<int>(std::abs(major * across / along));
  const auto rise = static_cast<float>(std::tan(sun.elevation) * std::abs(kCellSize / along));
  float top = -1e10F;
  ForEachValidCellInOrder(raster, [&](Cell cell) { top = std::max(top, elevation[cell]); });

  Grid shadow = raster.NewGrid();
  ForEachCellInOrder(raster, [&](Cell nth) {
    const Cell start{north > 0 ? rows + 1 - nth.row : nth.row,
                     east > 0 ? nth.column : columns + 1 - nth.column};
    if (!raster.IsValid(start)) return;
    std::vector<Cell> passed;
    Cell at = start;
    float height = elevation[start];
    int accumulator = major / 2;
    while (at.row != (north > 0 ? 1 : rows) && at.column != (east > 0 ? columns : 1) &&
           height < top && shadow[start] == 0) {
      if (passed.empty() || sun.elevation <= 0.3) passed.push_back(at);
      height += rise;
      accumulator -= minor;
      const bool diagonal = accumulator <= 0;
      if (diagonal) accumulator += major;
      if (by_rows || diagonal) at.row -= north;
      if (!by_rows || diagonal) at.column += east;
      if (elevation[at] <= height) continue;
      for (const Cell cell : passed) shadow[cell] = raster.IsValid(cell) ? 1 : kNodata;
    }
  });
  return ToRows(shadow);
}

TEST(TerrainShadows, WallThrowsItsShadowAwayFromTheSunInEveryQuadrant) {
  constexpr int kMiddle = 31;
  const TestRun run(Rows(61, std::vector<float>(61, 1)));
  const Raster& raster = run.context.raster;

  // Each of these is 25 degrees from an axis. The wall, three cells long, stands across that axis.
  for (const double azimuth : {25, 65, 115, 155, 205, 245, 295, 335}) {
    const double north = std::cos(azimuth * kDegree) / std::cos(25 * kDegree);
    const double east = std::sin(azimuth * kDegree) / std::cos(25 * kDegree);
    Grid elevation = raster.NewGrid();
    for (const int i : {kMiddle - 1, kMiddle, kMiddle + 1}) {
      elevation[std::abs(north) > std::abs(east) ? Cell{kMiddle, i} : Cell{i, kMiddle}] = 330;
    }
    TerrainShadows shadows(raster, elevation);

    // Along the axis the shadow is 330 m * cos(25°) / tan(elevation) long: 356 m and 1696 m.
    for (const auto& [degrees, length] : {std::pair(40, 3), std::pair(10, 16)}) {
      const Rows shadow = CastShadows(shadows, raster, {azimuth * kDegree, degrees * kDegree});
      for (int behind = -25; behind <= 25; ++behind) {
        const long row = kMiddle + std::lround(behind * north);
        const long column = kMiddle - std::lround(behind * east);
        ASSERT_EQ(shadow[row - 1][column - 1], behind >= 1 && behind <= length ? 1 : 0)
            << "azimuth " << azimuth << ", elevation " << degrees << ", " << behind << " behind";
      }
    }
  }
}

TEST(TerrainShadows, HeightOfARayIsSummedStepByStepInFloats) {
  const TestRun run(Rows(2, std::vector<float>(300, 1)));
  Grid elevation = run.context.raster.NewGrid(2000);
  elevation[2][299] = 2000.001F;
  TerrainShadows shadows(run.context.raster, elevation);

  // The ray would gain 15 mm, but 0.05 mm at a time are lost in the rounding.
  const Rows shadow = CastShadows(shadows, run.context.raster, {89.99 * kDegree, 5e-7});
  EXPECT_EQ(shadow[1][0], 1);
}

TEST(TerrainShadows, HeightsThatNoGroundHasCastNoShadowAsNoDataDoes) {
  // A strip of zone cells, 100 m high but for a 1000 m cell in the far west; beyond its eastern
  // end, outside the zones, a flat cell and then the cell under test.
  const TestRun run({{kNodata, kNodata, kNodata, kNodata, kNodata, kNodata, kNodata, kNodata},
                     {1, 1, 1, 1, 1, 1, kNodata, kNodata},
                     {kNodata, kNodata, kNodata, kNodata, kNodata, kNodata, kNodata, kNodata}});
  const Raster& raster = run.context.raster;
  // The sun in the east at 45 degrees: a ray from column c climbs 100 m a cell and is
  // 100 + 100 * (8 - c) m high over column 8. The ray from the 1000 m cell ends where it starts.
  const std::vector<float> lit(6, 0);
  const std::vector<float> ground_at_650{0, 0, 1, 1, 1, 1};
  const std::vector<float> all_but_the_top{0, 1, 1, 1, 1, 1};
  for (const auto& [height, shadow] :
       {std::pair(650.0F, ground_at_650), std::pair(10000.0F, all_but_the_top),
        std::pair(10001.0F, lit), std::pair(32767.0F, lit), std::pair(3e38F, lit),
        std::pair(kNodata, lit), std::pair(-32768.0F, lit)}) {
    Grid elevation = raster.NewGrid(100);
    elevation[2][1] = 1000;
    elevation[2][8] = height;
    TerrainShadows shadows(raster, elevation);
    const Rows cast = CastShadows(shadows, raster, {90 * kDegree, 45 * kDegree});
    EXPECT_EQ(std::vector<float>(cast[1].begin(), cast[1].begin() + 6), shadow)
        << "at a height of " << height << " m";
  }
}

struct Landscape {
  int rows;
  int columns;
  float hills;      // m
  float roughness;  // m
};

class RandomTerrain : public testing::TestWithParam<Landscape> {
 protected:
  double Between(double low, double high) {
    return std::uniform_real_distribution(low, high)(random_);
  }

  /// With scattered holes and a missing corner.
  Rows Zones() {
    Rows zones(GetParam().rows, std::vector<float>(GetParam().columns, 1));
    for (int row = 0; row < GetParam().rows; ++row) {
      for (int column = 0; column < GetParam().columns; ++column) {
        const bool in_corner = row < GetParam().rows / 3 && column < GetParam().columns / 4 + row;
        if (in_corner || Between(0, 1) < 0.05) zones[row][column] = kNodata;
      }
    }
    zones.back().back() = 1;
    return zones;
  }

  /// Some of the holes have no elevation, and some tower over all valid cells. Lone masts are
  /// obstacles that the ground around them does not give away.
  Grid Elevation(const Raster& raster) {
    Grid elevation = raster.NewGrid();
    ForEachCellInOrder(raster, [&](Cell cell) {
      const double hill = std::sin(cell.row / 17.0) * std::cos(cell.column / 23.0);
      double height = 2000 + GetParam().hills * hill + GetParam().roughness * Between(0, 1);
      if (!raster.IsValid(cell) && Between(0, 1) < 0.3) height = kNodata;
      if (!raster.IsValid(cell) && Between(0, 1) < 0.002) height = 4000;
      if (Between(0, 1) < 0.0005) height += 900;
      elevation[cell] = static_cast<float>(height);
    });
    return elevation;
  }

 private:
  std::mt19937 random_{7};
};

TEST_P(RandomTerrain, HasTheShadowsOfRaysTracedOneByOne) {
  const TestRun run(Zones());
  const Raster& raster = run.context.raster;
  const Grid elevation = Elevation(raster);
  TerrainShadows shadows(raster, elevation);

  for (int turn = 0; turn <= 24; ++turn) {
    // The axes and diagonals exactly, and two directions in between.
    const double azimuth = (15 * turn + (turn % 3 == 0 ? 0 : Between(-14, 14))) * kDegree;
    for (const double height : {Between(-0.05, 0), 0.0, Between(0, 0.1), Between(0.1, 0.3), 0.3,
                                Between(0.3, 0.6), Between(0.6, 1.57)}) {
      ASSERT_TRUE(CastShadows(shadows, raster, {azimuth, height}) ==
                  TraceOneByOne(raster, elevation, {azimuth, height}))
          << "azimuth " << azimuth << ", elevation " << height;
    }
  }
}

// More low suns than are kept at once, among high ones and one below the horizon.
TEST_P(RandomTerrain, MarksTheShadowsOfManySunsAsEachCastsThem) {
  const TestRun run(Zones());
  const Raster& raster = run.context.raster;
  const Grid elevation = Elevation(raster);
  TerrainShadows shadows(raster, elevation);
  std::vector<TerrainShadows::MarkedSun> suns;
  for (int k = 0; k < 24; ++k) {
    const double height = k == 0 ? -0.01 : k % 4 == 0 ? Between(0.31, 1.2) : Between(0, 0.3);
    suns.push_back({.sun = {Between(0, 2 * std::numbers::pi), height}, .mark = 1 << k});
  }
  const int threads = omp_get_max_threads();
  for (const int keeping : {1, 3, threads}) {  // low suns at once
    omp_set_num_threads(keeping);
    Matrix<int> marks(raster.rows(), raster.columns());
    marks.Fill(-1);  // a bit in the sun is cleared
    shadows.Mark(suns, marks);
    omp_set_num_threads(threads);

    for (const auto& [sun, mark] : suns) {
      Rows marked = CastShadows(shadows, raster, sun);
      ForEachValidCellInOrder(raster, [&](Cell cell) {
        marked[cell.row - 1][cell.column - 1] = (marks[cell] & mark) != 0 ? 1 : 0;
      });
      EXPECT_TRUE(marked == CastShadows(shadows, raster, sun))
          << keeping << " threads, azimuth " << sun.azimuth << ", elevation " << sun.elevation;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TerrainShadows, RandomTerrain,
                         testing::Values(Landscape{110, 141, 900, 20}, Landscape{70, 64, 100, 400},
                                         Landscape{90, 100, 0, 0.001F}, Landscape{300, 5, 500, 50},
                                         Landscape{4, 300, 500, 50}, Landscape{1, 40, 0, 300},
                                         Landscape{40, 1, 0, 300}));

}  // namespace
}  // namespace zoravi::test
