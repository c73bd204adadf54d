/*
 * Checks the readers of the control file and of tables with dated rows, each on a short text whose
 * line numbers and breaks matter to the result. The control file is read forward from a section's
 * heading; the table reader has its first row ready once it is opened and then moves on row by row
 * through chunks of the file.
 */
#include <gmock/gmock.h>

#include "framework/input/control_file.h"
#include "framework/input/table_file_reader.h"
#include "support/expect_error.h"
#include "support/scratch.h"

namespace zoravi::test {
namespace {

TEST(ControlFile, ASectionIsTheFirstWordOfACompleteLine) {
  const ControlFile control("m.$$$", "see [a]\n[a]x\n1\n  [a] free\n24 hours\n\n0.5\nword\n[b]");
  SectionReader section = control.Section("a", "snow");
  EXPECT_EQ(section.ReadInt(""), 24);
  EXPECT_EQ(section.ReadFloat(""), 0.5);
  ExpectError([&] { section.Refuse(0.5, "more"); }, 17,
              "error in m.$$$, section [a], line 7: found 0.5, expected more\n");
  ExpectError([&] { section.ReadInt("method for "); }, 17,
              "  Next line in Zoravi control file: \nword\n\n\n"
              "error in control file, method for snownot found!\n");
  ExpectError([&] { control.Section("b", "snow"); }, 17,
              "error in control file, [b](EOF)not found!\n");
}

class TableFileReaderTest : public testing::Test {
 protected:
  TableFileReader Open(std::string_view text, std::size_t chunk_bytes = 1000) {
    WriteText("t.txt", text);
    return TableFileReader::Open("t.txt", chunk_bytes).value();
  }

  ScratchDirectory directory;
};

TEST_F(TableFileReaderTest, GivesTheSameRowsForAnyChunkSize) {
  for (const std::size_t bytes : {0, 48, 96, 1000}) {
    for (const char* end : {"", "\n", "\n85 1 5 24 9"}) {
      // A row is read by its number of values, not by lines: the 4 that completes the second row
      // stands at the start of the line that also holds the third.
      TableFileReader reader = Open(fmt::format("title\n -- 1\n85 1 1 24 1 2\n85 1 2 24 3\n4 "
                                                "85 1 3 24 5 6\r\n\n85 1 4 24 7 8{}",
                                                end),
                                    bytes);
      EXPECT_EQ(reader.header_lines(), 2);
      std::vector<float> values;
      // The first row is current right after opening, so it is used before NextRow is called.
      do {
        values.insert(values.end(), {reader.value(0), reader.value(1)});
      } while (reader.NextRow());
      EXPECT_THAT(values, testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8)) << bytes;
      EXPECT_TRUE(reader.ended());
      // A trailing row with too few values, as in the third ending, is dropped, and the last
      // complete row stays current.
      EXPECT_EQ(reader.date(), (ModelDate{85, 1, 4, 24}));
      EXPECT_EQ(reader.value(2), -9999);
    }
  }
}

TEST_F(TableFileReaderTest, MovesOnlyWithinItsChunk) {
  TableFileReader reader = Open("1 1 1 1 10\n1 1 1 2 20\n");
  reader.MoveRow(1);
  reader.SetRow(-2);
  // Had row -2 been accepted, this move would lead to row 0 and the value 10 instead of 20.
  reader.MoveRow(2);
  EXPECT_EQ(reader.value(0), 20);
  // Position -1 is allowed: it lies just before the first row, which NextRow then makes current.
  reader.SetRow(-1);
  reader.NextRow();
  EXPECT_EQ(reader.value(0), 10);
}

TEST_F(TableFileReaderTest, BadFiles) {
  EXPECT_FALSE(TableFileReader::Open("none", 1000));
  ExpectError([&] { Open(""); }, 202, "t.txt");
  ExpectError([&] { Open("only\na header\n"); }, 202, "t.txt");
  ExpectError([&] { Open("head\n1 1 x 1 5\n"); }, 201, "t.txt, line 2");
  // Opening succeeds although the chunk already holds the bad row; the error comes when NextRow
  // reaches it.
  TableFileReader reader = Open("head\n1 1 1 1 5\n1 1 1 2 6\n1 1 1 3 nan\n1 1 1 4 7\n");
  EXPECT_TRUE(reader.NextRow());
  ExpectError([&] { reader.NextRow(); }, 201, "t.txt, line 4: found \"nan\"");
}

}  // namespace
}  // namespace zoravi::test
