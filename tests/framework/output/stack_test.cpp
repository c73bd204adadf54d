/*
 * Checks that stacks of layers survive the way to a file and back, that damaged files are refused
 * with the place of the damage, and that the output step writes stacks and statistics. The fixture
 * fills a stack with values that tell their own position, so a misplaced cell or layer shows in
 * the number read: 212 is row 2, column 1, layer 2.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "framework/grid/grid_writer.h"
#include "framework/grid/stack_reader.h"
#include "framework/grid/walk.h"
#include "framework/output/stack_output.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

/// A stack of three layers, each value with its row, column and layer as digits.
class StackTest : public testing::Test {
 protected:
  StackTest() {
    std::filesystem::create_directory("out.1");
    entry.stack = GridStack(2, 2, 2);
    ForEachCellInOrder(raster, [&](Cell cell) {
      for (int layer = 0; layer <= 2; ++layer) {
        entry.stack[cell][layer] = static_cast<float>(100 * cell.row + 10 * cell.column + layer);
      }
    });
  }

  GridStack Read(const std::string& path) {
    return ReadStackGrid(path, raster, "me", run.messages);
  }

  // The raster refers to the run and the entry is registered with it, so these three members must
  // stay in this order.
  TestRun run{{{1, 1}, {1, kNodata}}};
  const Raster& raster = run.context.raster;
  MemoryGrid& entry = run.context.grids.RegisterGrid("s", "out.1/moisture.stk", raster.NewGrid(7));
};

TEST_F(StackTest, ComesBackFromItsFileUnmasked) {
  WriteStackGrid("a.stk", entry.stack, raster);
  const GridStack stack = Read("a.stk");
  ASSERT_EQ(stack.last_layer(), 2);
  // The inner parentheses are needed because the preprocessor would take the comma within the
  // braces as a separator of macro arguments.
  EXPECT_EQ((stack[{1, 2}][0]), 120);
  // Cell (2, 2) has no data in the raster, yet its stored value comes back.
  EXPECT_EQ((stack[{2, 2}][2]), 222);
  EXPECT_EQ(run.messages.str(), "reading a.stk for me...\n");
}

TEST_F(StackTest, RefusesADamagedFile) {
  WriteStackGrid("a.stk", entry.stack, raster);
  const std::string good = ReadText("a.stk");
  const auto with_word = [&](int word, float value) {
    std::string bytes = good;
    std::memcpy(&bytes[word * sizeof value], &value, sizeof value);
    return bytes;
  };
  const struct {
    std::string bytes;
    int code;
    // The header has 12 words, or 48 bytes, and a cell 3 layers, or 12 bytes. Of 35 bytes after
    // the header, row 1 takes 24, and the 11 left are one too few for the first cell of row 2.
    // Word 17 is value 5 after the header, so it falls in column 2 of row 1.
    const char* text;
  } cases[] = {{good.substr(0, 47), 22, "error reading from b.stk"},
               {good.substr(0, 48 + 35), 22, "error reading grid b.stkat row 2, column 1\n"},
               {with_word(2, 0.5), 24, "b.stk has not the specified grid measures (in me)!"},
               {with_word(5, -99999), 24, "grid measures"},
               {with_word(11, -1), 22, "a last layer of 0 or more"},
               {with_word(11, 1e30F), 22, "at row 1, column 1"},
               {with_word(17, NAN), 22, "at row 1, column 2"}};
  for (const auto& c : cases) {
    WriteText("b.stk", c.bytes);
    ExpectError([&] { Read("b.stk"); }, c.code, c.text);
  }
  ExpectError([&] { Read("none.stk"); }, 26, "error opening none.stk");
}

TEST_F(StackTest, SumsLayerOneAndWritesDatedStacks) {
  GridOutput output(run.context.OutputContext("me"), entry, 45);
  WriteStackOutputs(output, {2001, 5, 21, 12});
  WriteStackOutputs(output, {2001, 5, 21, 24});
  // Layer one of cell (1, 1) holds 111 in both steps, which gives 222.
  EXPECT_EQ(LoadGrid("out.1/moisture_0105.21s").rows, (Rows{{222, 242}, {422, kNodata}}));
  EXPECT_EQ((Read("out.1/mois0521.024")[{2, 1}][2]), 212);
  // The last digit 5 of the write code asks for a stack at the end of the day only.
  EXPECT_FALSE(std::filesystem::exists("out.1/mois0521.012"));
}

TEST_F(StackTest, MayKeepItsOwnGridAndTakesTheFileNameFromIt) {
  GridOutput output(run.context.OutputContext("me"), entry, 203);
  WriteStackOutputs(output, run.context.time.end, StackStatistics::kOfOwnGrid);
  // The entry's own grid was filled with 7; layer one of the stack would give 111 here.
  EXPECT_EQ(LoadGrid("out.1/moisture.max").rows[0][0], 7);
  EXPECT_EQ(Read("out.1/moisture.stk").last_layer(), 2);
}

}  // namespace
}  // namespace zoravi::test
