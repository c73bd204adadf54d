/*
 * Writes and reads grid files and checks headers, masking, error codes and hole filling. A TestRun
 * supplies the raster whose active cells decide which values are kept; Read puts text into g.asc
 * and sends it through ReadGrid, while LoadGrid and ReadText show what WriteGrid left on disk.
 * Cells are indexed from 1.
 */
#include <gmock/gmock.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "framework/grid/grid_file_format.h"
#include "framework/grid/grid_reader.h"
#include "framework/grid/grid_writer.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr float kNo = kNodata;

// The text may also hold the bytes of a binary grid, as the reader tells the formats apart itself.
Grid Read(TestRun& run, const std::string& text, bool fill_holes = false) {
  WriteText("g.asc", text);
  return ReadGrid("g.asc", run.context.raster, {.fill_holes = fill_holes}, "snow", run.messages);
}

TEST(GridFiles, WritingMasksOutsideTheExtentsAndWeighsTheHeader) {
  TestRun run({{kNo, 1, kNo, 1}, {kNo, kNo, kNo, kNo}, {1, 1, kNo, kNo}});
  // A weight of -9999 or less, such as the relative area off the zones, counts as 1.
  const Grid weights = ToGrid({{1, 2, 1, kNo}, {1, 1, 1, 1}, {-1e4, 1, 1, 1}});
  Grid grid = ToGrid({{9, 1, kNo, 4}, {9, 9, 9, 9}, {2, -9998.5, 9, 9}});
  WriteGrid("g.grd", grid, run.context.raster, &weights);

  // Only the four active cells keep their values, both in the file and in the grid in memory.
  const Rows expected = {{kNo, 1, kNo, 4}, {kNo, kNo, kNo, kNo}, {2, -9998.5, kNo, kNo}};
  const auto [header, rows] = LoadGrid("g.grd");
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(ToRows(grid), expected);
  // The weights 2, 1 and 1 add up to a count of 4, and 1 * 2 + 4 + 2 gives the sum 8. The value
  // -9998.5 is kept in its cell but left out of the statistics, as the minimum of 1 shows.
  EXPECT_THAT((std::array{header.count, header.minimum, header.maximum, header.sum, header.mean}),
              ElementsAre(4, 1, 4, 8, 2));
  // The weighted squares are 2 + 16 + 4 = 22, less 8 * 8 / 4 = 16, divided by the count less one.
  EXPECT_FLOAT_EQ(header.deviation, std::sqrt((22 - 16) / 3.F));
  EXPECT_EQ(ToRows(Read(run, ReadText("g.grd"))), expected);
}

TEST(GridFiles, WriteFailures) {
  TestRun run(Rows{{1}});
  Grid grid = ToGrid({{kNo}});
  const auto write = [&](const char* path) { WriteGrid(path, grid, run.context.raster, nullptr); };
  write("empty.grd");
  EXPECT_EQ(LoadGrid("empty.grd").header.mean, -9999);
  ExpectError([&] { write("no/such.grd"); }, 26, "error opening no/such.grd\n");
  // /dev/full opens but refuses the data, so this error comes from writing, not opening.
  ExpectError([&] { write("/dev/full"); }, 18, "write error /dev/full ! (18)\n");
  grid[1][1] = NAN;
  ExpectError([&] { write("nan.grd"); }, 103, "nan.grd, row 1, column 1");
}

TEST(GridFiles, NoValueThatIsNotFiniteIsWritten) {
  TestRun run(Rows{{1, 1, 1}});
  // Each cell is a float, yet the square of their sum, as the header keeps it in a float, is not.
  Grid grid = ToGrid({{2e19F, 2e19F, 2e19F}});
  // The sum 6e19 squared is 3.6e39, above the largest float of about 3.4e38.
  ExpectError([&] { WriteGrid("big.grd", grid, run.context.raster, nullptr, "3.1.2001 24. h"); },
              103, "error in the header of big.grd, standard deviation, 3.1.2001 24. h: found ");
  grid = ToGrid({{1, INFINITY, 1}});
  ExpectError([&] { WriteGrid("inf.grd", grid, run.context.raster, nullptr, "3.1.2001 24. h"); },
              103, "error in inf.grd, row 1, column 2, 3.1.2001 24. h: found inf");
  // A refused grid must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists("big.grd") || std::filesystem::exists("inf.grd"));
}

TEST(GridFiles, ReadingChecksTheHeaderAndEveryValue) {
  TestRun run({{1, 1}});
  // A corner at 0.7 and a nodata value of -99999 are accepted; below, a cell size of 100.5 or a
  // nodata value of -9998 is not.
  EXPECT_EQ(Read(run, "ncols 2 b 1 c 0.7 d 0 e 100 f -99999 5 6")[1][2], 6);
  const struct {
    const char* text;
    int code;
    const char* message;
  } cases[] = {
      {"ncols 2 b 1 c 0 d 0 e 100.5 f -9999 5 6", 24, "(in snow)!\nzones.asc g.asc\n2 2\n1 1\n"},
      {"ncols 2 b 1 c 0 d 0 e 100 f -9998 5 6", 24, "-9999 -9998\n"},
      {"ncols 2 b 1 c 0 d", 22, "error reading g.asc \n"},
      {"short", 22, "error reading g.asc\n"},
      {"ncols 2 b 1 c 0 d 0 e 100 f -9999 5 nan", 22, "in ASCII-Format in row 1, col 2\n"},
  };
  for (const auto& c : cases) ExpectError([&] { Read(run, c.text); }, c.code, c.message);
}

// The keywords are passed over, so their case and spelling do not matter, nor do the line ends.
TEST(GridFiles, AnAsciiHeaderIsReadInAnyCase) {
  TestRun run({{1, 1}});
  for (const char* header : {
           "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -9999\n",
           "NCOLS 2\r\nNROWS 1\r\nXLLCORNER 0\r\nYLLCORNER 0\r\nCELLSIZE 100\r\nNODATA_VALUE "
           "-9999\r\n",
           "Ncols\t2\nnRows\t1\nXllCorner\t0\nyLLcorner\t0\nCellSize\t100\nnodata\t-9999\n",
           "NCOLS 2 NROWS 1 XLLCENTER 0.5 YLLCENTER 0.5 CELLSIZE 100 NODATA_VALUE -99999\n",
           "nCoL 2 n 1 x 0 y 0 dx 100 nodata -9999 ",
       }) {
    SCOPED_TRACE(header);
    EXPECT_EQ(ToRows(Read(run, std::string(header) + "5 6\n")), (Rows{{5, 6}}));
    const ZoneGridFile zones = ReadZoneGrid("g.asc");
    EXPECT_EQ(std::pair(zones.measures.ncols, zones.measures.nrows), std::pair(2, 1));
  }
}

// As the first float of a binary grid, the four letters of "ncol" in any case are 33,554,432
// columns or more: only a file that holds a row of them is taken for one.
TEST(GridFiles, NoBinaryGridIsTakenForAnAsciiOne) {
  constexpr auto kLargest = std::numeric_limits<std::uint64_t>::max();
  // This makes 48 bytes: the column and row counts as floats, then 40 zero bytes for the rest of
  // the header.
  const auto binary = [](const std::string& first_word, float rows) {
    std::string bytes = first_word;
    AppendBytes(bytes, &rows, sizeof rows);
    return bytes + std::string(40, '\0');
  };
  for (int capitals = 0; capitals < 16; ++capitals) {
    std::string word = "ncol";
    for (int k = 0; k < 4; ++k) {
      if ((capitals >> k) & 1) word[k] = static_cast<char>(std::toupper(word[k]));
    }
    SCOPED_TRACE(word);
    float columns = 0;
    std::memcpy(&columns, word.data(), sizeof columns);
    EXPECT_GE(columns, 33554432);
    EXPECT_TRUE(IsAsciiGrid(binary(word, 1), 1000));
    // With less than one row the bytes can't be a binary grid, however large the file.
    EXPECT_TRUE(IsAsciiGrid(binary(word, 0.5F), kLargest));
    // A header of 48 bytes and one row of 4-byte cells make the smallest file that counts as
    // binary.
    const double one_row = 48 + 4.0 * std::floor(columns);  // bytes
    // On a little-endian machine the last letter sets the magnitude: L gives about 5.4e7 columns,
    // l about 1.2e27, whose bytes no 64-bit file size can express.
    if (one_row < 1e18) {
      EXPECT_FALSE(IsAsciiGrid(binary(word, 1), static_cast<std::uint64_t>(one_row)));
    } else {
      EXPECT_TRUE(IsAsciiGrid(binary(word, 1), kLargest));
    }
  }
  EXPECT_FALSE(IsAsciiGrid("ncow", 100));
  EXPECT_FALSE(IsAsciiGrid("nco", 100));
}

TEST(GridFiles, AMissingFileIsTriedSixTimes) {
  TestRun run(Rows{{1}});
  ExpectError([&] { ReadGrid("none", run.context.raster, {}, "snow", run.messages); }, 21,
              "still error opening none - no retry.");
  // After the first try come five retries, counted down to 1.
  EXPECT_THAT(run.messages.str(),
              testing::ContainsRegex("= 5.*= 4.*= 3.*= 2.*retriesleft = 1\\)\n$"));
}

TEST(GridFiles, AZoneGridWithImpossibleSizesIsRefused) {
  ScratchDirectory directory;
  // The sizes are no columns, far too many cells, a negative row count and a cell size of 0.
  for (const char* sizes : {"ncols 0 b 1 c 0 d 0 e 1", "ncols 1e9 b 1e9 c 0 d 0 e 1",
                            "ncols 1 b -1 c 0 d 0 e 1", "ncols 1 b 1 c 0 d 0 e 0"}) {
    WriteText("z.asc", fmt::format("{} f -9999 1", sizes));
    ExpectError([] { ReadZoneGrid("z.asc"); }, 22, "z.asc");
  }
  ExpectError([] { ReadZoneGrid("none"); }, 21, "error opening none\n");
}

TEST(HoleFilling, SearchesFromTheNorthAndNeverCopiesAFilledHole) {
  TestRun run(Rows(3, {1, 1, 1}));
  const Grid grid = Read(run,
                         "ncols 3 b 3 c 0 d 0 e 100 f -99999\n"
                         "-99999 -99999 3\n4 -99999 6\n7 8 -99999",
                         true);
  // The last hole takes 6 from the north before 8 from the west. For the middle one the northern
  // neighbour is itself a filled hole and isn't copied, so 4 comes from the west.
  EXPECT_EQ(ToRows(grid), (Rows{{4, 3, 3}, {4, 4, 6}, {7, 8, 6}}));
  EXPECT_THAT(ReadText("modell.log"),
              HasSubstr("y: 3 x: 3  in g.asc -9999.000000 replaced by 6.000000!\n"
                        "in g.asc: 4 nodata values replaced!\n\n"));
}

TEST(HoleFilling, ReachesTenRows) {
  TestRun run(Rows(12, {1}));
  Rows values(12, {kNo});
  values[0] = {5};
  // Row 12 is 11 rows from the only value, one too many; row 11 is still within reach.
  ExpectError([&] { Read(run, AsciiGrid(values), true); }, 25, "too big hole at x/y = 1/12\n!\n");
  EXPECT_THAT(ReadText("modell.log"), HasSubstr("In g.asc is a too big hole"));
}

}  // namespace
}  // namespace zoravi::test
