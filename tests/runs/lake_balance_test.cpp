#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

// Columns of the lake's file after the date, in m³ where they have three.
constexpr int kArea = 1, kVolume = 2, kEvaporation = 15, kRain = 18, kError = 27;

/// Turns the lake of the catchment into one that dries out at its shores: half of its cells bear
/// the forest with its two land-use layers and half the meadow with one, and their beds lie between
/// the rows of the lake's table. Gives the number of its cells.
int MakeShallowLake(Catchment& catchment) {
  Rows& codes = catchment.grids["lake_codes"];
  int cells = 0;
  for (std::size_t r = 0; r < codes.size(); ++r) {
    for (std::size_t c = 0; c < codes[r].size(); ++c) {
      if (codes[r][c] != 1) continue;
      ++cells;
      const float depth = catchment.grids["max_ponding_storage"][r][c] - 1.25F + 0.1F * (c % 4);
      catchment.grids["max_ponding_storage"][r][c] = depth;
      catchment.grids["elevation"][r][c] = 1250 - depth;
      catchment.grids["landuse"][r][c] = (r + c) % 2 == 0 ? 5 : 2;
    }
  }
  return cells;
}

/// Every water that enters or leaves the lake has a column, so the one left over holds only what
/// the cells' depths, kept as floats, lose to their rounding.
TEST(LakeBalance, LeavesNothingUnexplainedUnderEveryCover) {
  Catchment catchment({.step_minutes = 60, .first_day = {2003, 10, 1}, .days = 365});
  const int cells = MakeShallowLake(catchment);
  catchment.Set("infiltration_model", "infiltration_excess code", 10);  // the sum over the run
  catchment.Write();
  const Outcome outcome = RunProgram();
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

  // A depth of up to 16 m in mm is rounded to 2⁻¹⁰ mm when the soil adds to it, when each of two
  // layers takes from it, and when the lake gives it its level.
  const double cell_area = catchment.cell_size * catchment.cell_size;               // m²
  const double rounding = 4 * cells * std::ldexp(1.0, -10) / 2 * cell_area / 1000;  // m³
  const auto rows = LoadSeries("out/reservoir1.txt");
  ASSERT_EQ(rows.size(), 8760);
  double unexplained = 0, rain = 0, evaporation = 0, smallest_area = cells * cell_area;
  for (const std::vector<double>& row : rows) {
    EXPECT_LE(std::abs(row[kError]), rounding) << row[kVolume];
    unexplained += row[kError];
    rain += row[kRain];
    evaporation += row[kEvaporation];
    smallest_area = std::min(smallest_area, row[kArea]);
  }
  // Roundings of either sign add up as a random walk does.
  EXPECT_LT(std::abs(unexplained), rounding * std::sqrt(static_cast<double>(rows.size())));
  EXPECT_GT(evaporation, 0.1 * rain);

  // The shores fell dry, and rain that the soil refused fell on the lake.
  EXPECT_LT(smallest_area, cells * cell_area);
  const Rows excess = LoadGrid("out/infiltration_excess.sum").rows;
  double excess_on_lake = 0;
  for (std::size_t r = 0; r < excess.size(); ++r) {
    for (std::size_t c = 0; c < excess[r].size(); ++c) {
      if (catchment.grids["lake_codes"][r][c] == 1) excess_on_lake += excess[r][c];
    }
  }
  EXPECT_GT(excess_on_lake, 0);
}

}  // namespace
}  // namespace zoravi::test
