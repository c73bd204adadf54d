/*
 * Checks how the rows of a matrix are split into memory blocks, and how named grids are found in a
 * table that is searched from its first entry. The look-up test is one sequence: each result
 * depends on what was registered and removed before it.
 */
#include <gmock/gmock.h>

#include "framework/grid/matrix.h"
#include "framework/grid/memory_grid_table.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;

TEST(Matrix, BlocksLieJustBelowFallingPowersOfTwo) {
  // A row has 2004 bytes, so 261 rows take 523044, just under 2^19 = 524288; 130, 65 and 32 rows
  // fit below the next three powers, and 13 remain.
  EXPECT_THAT(BlockRowCounts(501, 501 * 4), ElementsAre(261, 130, 65, 32, 13));
  EXPECT_THAT(BlockRowCounts(100, 100 * 4), ElementsAre(81, 10, 5, 4));
  EXPECT_THAT(BlockRowCounts(1001, 1001 * 8), ElementsAre(523, 261, 130, 65, 22));
  EXPECT_THAT(BlockRowCounts(11, 25 * 4), ElementsAre(10, 1));
  EXPECT_THAT(BlockRowCounts(2, 11 * 4), ElementsAre(2));
  for (const std::int64_t rows : BlockRowCounts(100'000, 400'000)) {
    EXPECT_LE(rows * 400'000, 2147480000);
  }
}

TEST(Matrix, StartsAtZeroAndNoTwoCellsOverlap) {
  Matrix<double> matrix(300, 200);
  for (int row = 0; row <= 300; ++row) {
    for (int column = 0; column <= 200; ++column) {
      // Indices run from 0 to the given size inclusive. A cell that shared memory with an earlier
      // one would return that one's number, and the + 1 keeps [0][0] from storing 0.
      ASSERT_EQ(std::exchange(matrix[row][column], row * 1000 + column + 1), 0);
    }
  }
  EXPECT_EQ(matrix.Clone()[300][200], 300201);
}

TEST(Matrix, RefusesARowThatNoBlockHolds) {
  ExpectError([] { Matrix<float>(1, 536'870'000); }, 1, "too long matrix rows\n");
  ExpectError([] { Matrix<double>(1, 268'435'000); }, 1, "too long grid rows\n");
}

TEST(MemoryGridTable, LookUpsTakeTheFirstEntryAndEndAtAGap) {
  MemoryGridTable table;
  MemoryGrid& a = table.RegisterGrid("a", "", Grid());
  MemoryGrid& b = table.RegisterGrid("b", "", Grid());
  table.RegisterGrid("a", "", Grid());
  table.RegisterGrid("c", "", Grid());
  EXPECT_EQ(table.FindEntry("a"), &a);
  // The order of the names decides, not that of the table, where "a" stands before "b".
  EXPECT_EQ(&table.RequireOneOf({"x", "b", "a"}, "snow"), &b.data);

  table.UnregisterGrid(b);
  ExpectError([&] { table.RequireGrid("c", "snow"); }, 33,
              "c not found in memory,\nThese data are needed within snow \n");
  ExpectError(
      [&] {
        table.RequireOneOf({"w", "x", "y", "z"}, "snow");
      },
      33, "Wether w, x, y or z \n");
  // The new entry fills the gap that "b" left, so the search reaches "c" again.
  table.RegisterGrid("d", "", Grid());
  EXPECT_NE(table.FindGrid("c"), nullptr);
}

TEST(MemoryGridTable, Holds499Grids) {
  MemoryGridTable table;
  for (int entry = 1; entry <= 499; ++entry) table.RegisterGrid("a", "", Grid());
  ExpectError([&] { table.RegisterGrid("b", "", Grid()); }, 12,
              "no free grid in memory,(max. 500)!\n");
}

}  // namespace
}  // namespace zoravi::test
