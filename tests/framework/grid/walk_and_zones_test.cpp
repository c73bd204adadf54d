/*
 * Checks sums per zone and the parallel walks over a raster that is large enough to be split into
 * bands. Zone sums are compared within a tolerance to a plain long double sum, but exactly among
 * themselves, for different thread counts and for quantities summed singly or in pairs. The walk
 * tests demand that each piece of work runs once and that the failure reported does not depend on
 * which thread fails first.
 */
#include <gmock/gmock.h>
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "framework/grid/walk.h"
#include "framework/grid/zones.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

/// Large enough for threads: three zones in slanted stripes, with holes.
Rows StripedZones() {
  Rows rows(120, std::vector<float>(150));
  for (int row = 0; row < 120; ++row) {
    for (int column = 0; column < 150; ++column) {
      // Row plus column reaches 268, so the stripe number runs from 0 to 7 and its remainder gives
      // the zones 0, 1 and 2.
      rows[row][column] = (row * 7 + column) % 61 == 0 ? kNodata : (row + column) / 37 % 3;
    }
  }
  return rows;
}

TEST(ZoneSums, MatchAPlainSumAndDoNotDependOnTheThreadCount) {
  Rows weights(120, std::vector<float>(150, 0.75));
  weights[5][5] = kNodata;  // counts as 1
  TestRun run(StripedZones(), weights);
  const Raster& raster = run.context.raster;
  // Without several bands to share out, the comparison of 1 and 7 threads further down would prove
  // little.
  ASSERT_GT(raster.band_starts().size(), 8U);

  Grid values = raster.NewGrid();
  std::vector<long double> expected(3);
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    // The values range from about e^-20 to e^20, some 17 powers of ten, so a changed order of
    // additions would show in the last bits.
    values[cell] = std::exp(std::sin(static_cast<float>(cell.row * cell.column)) * 20);
    // Rows count from 0 and cells from 1, so cell (6, 6) is the one whose weight is weights[5][5].
    const double weight = cell.row == 6 && cell.column == 6 ? 1 : 0.75;
    expected[static_cast<int>(raster.zone_grid()[cell])] += values[cell] * weight;
  });

  ZoneSums sums(run.context.zones.map);
  // Both runs use the same ZoneSums, so walking the rows again after Collect must not add to the
  // earlier totals.
  const auto sum_with = [&](int threads) {
    omp_set_num_threads(threads);
    ForEachRow(raster, [&](int row) { sums.SumRow(row, values[row]); });
    std::vector<double> totals;
    for (const ZoneTotal& total : sums.Collect()) totals.push_back(total.sum);
    return totals;
  };
  const std::vector<double> serial = sum_with(1);
  for (int zone = 0; zone < 3; ++zone) EXPECT_NEAR(serial[zone] / expected[zone], 1, 1e-13);
  // The comparison is exact, with no tolerance: the sums must be combined in an order that the
  // number of threads does not change.
  EXPECT_EQ(sum_with(7), serial);
}

// Two quantities that go along the spans together must each keep the bits of a sum of its own, on
// a shared map and on maps of their own alike.
TEST(ZoneSums, SummedInPairsKeepTheBitsOfEachSumAlone) {
  Rows weights(120, std::vector<float>(150, 0.75));
  TestRun run(StripedZones(), weights);
  const Raster& raster = run.context.raster;
  const ZoneMap& shared = run.context.zones.map;
  // The upright border at column 70 cuts across the slanted stripes, so the spans of the two maps
  // end at different columns.
  const ZoneMap halves(
      raster, 2, [](Cell cell) { return cell.column <= 70 ? 0 : 1; }, nullptr);

  Grid first = raster.NewGrid();
  Grid second = raster.NewGrid();
  std::vector<long double> expected(3);
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    first[cell] = std::exp(std::sin(static_cast<float>(cell.row * cell.column)) * 20);
    second[cell] = std::exp(std::cos(static_cast<float>(cell.row + cell.column)) * 10);
    expected[static_cast<int>(raster.zone_grid()[cell])] += second[cell] * 0.75L;
  });
  const auto totals = [](ZoneSums& sums) {
    std::vector<double> sums_of_zones;
    for (const ZoneTotal& total : sums.Collect()) sums_of_zones.push_back(total.sum);
    return sums_of_zones;
  };
  // Gives the reference for the paired sums: one quantity, summed by itself on a fresh ZoneSums
  // over the same map.
  const auto alone = [&](const ZoneMap& map, const Grid& values) {
    ZoneSums sums(map);
    ForEachRow(raster, [&](int row) { sums.SumRow(row, values[row]); });
    return totals(sums);
  };

  for (const ZoneMap* second_map : {&shared, &halves}) {
    ZoneSums first_sums(shared);
    ZoneSums second_sums(*second_map);
    ForEachRow(raster, [&](int row) {
      ZoneSums::SumRows(row, first_sums, first[row], second_sums, second[row]);
    });
    EXPECT_EQ(totals(first_sums), alone(shared, first));
    EXPECT_EQ(totals(second_sums), alone(*second_map, second));
    // The expected sums belong to the three striped zones, while the other map has just two zones.
    if (second_map != &shared) continue;
    const std::vector<double> paired = totals(second_sums);
    for (int zone = 0; zone < 3; ++zone) EXPECT_NEAR(paired[zone] / expected[zone], 1, 1e-13);
  }

  // Rows handed over one by one: the third has no partner and is summed alone.
  std::vector<ZoneSums> handed(3, ZoneSums(shared));
  ForEachRow(raster, [&](int row) {
    // The pairs live within one row, so threads that work on different rows share no row that
    // still waits for a partner.
    RowSumsInPairs pairs(row);
    pairs.Add(handed[0], first[row]);
    pairs.Add(handed[1], second[row]);
    pairs.Add(handed[2], first[row]);
    pairs.Finish();
  });
  EXPECT_EQ(totals(handed[0]), alone(shared, first));
  EXPECT_EQ(totals(handed[1]), alone(shared, second));
  EXPECT_EQ(totals(handed[2]), alone(shared, first));
}

TEST(Walk, ThrowsTheFailureOfTheNorthernmostRow) {
  TestRun run(StripedZones());
  ExpectError(
      [&] {
        // Rows 33 to 120 all fail, in whatever order the threads reach them; the error must still
        // name the lowest.
        ForEachRow(run.context.raster, [](int row) {
          if (row >= 33) Fail(ExitCode::kCapillaryRise, "row {}.", row);
        });
      },
      55, "row 33.");
}

// Tasks and bands share one loop: each runs once, and a failing task outranks any band.
TEST(Walk, RunsEachTaskAndEachBandOnceAndThrowsTheFirstFailingTask) {
  TestRun run(StripedZones());
  const Raster& raster = run.context.raster;
  std::vector<int> tasks(20);
  // Rows count from 1, so the entries at 0 and rows() + 1 belong to no row and must stay 0; they
  // would reveal a band that reaches too far.
  std::vector<int> rows(raster.rows() + 2);
  ForEachTaskAndBandInParallel(
      raster, 20, [&](int task) { ++tasks[task]; },
      [&](int first, int end) {
        // A band covers first up to but not including end. The counters need no lock as long as no
        // row is given to two bands.
        for (int row = first; row < end; ++row) ++rows[row];
      });
  EXPECT_THAT(tasks, testing::Each(1));
  EXPECT_EQ(std::count(rows.begin() + 1, rows.end() - 1, 1), raster.rows());
  EXPECT_EQ(rows.front() + rows.back(), 0);

  ExpectError(
      [&] {
        // Tasks 7 to 19 and every band fail here, yet only the lowest failing task may be
        // reported.
        ForEachTaskAndBandInParallel(
            raster, 20,
            [](int task) {
              if (task >= 7) Fail(ExitCode::kCapillaryRise, "task {}.", task);
            },
            [](int, int) { Fail(ExitCode::kCapillaryRise, "a band."); });
      },
      55, "task 7.");
}

}  // namespace
}  // namespace zoravi::test
