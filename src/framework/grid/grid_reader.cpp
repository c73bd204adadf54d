/*
 * Turns a grid file in either form into a Grid and ends the run where that fails. Both entry
 * points load the whole file into a string, over which a GridParser takes the header first and the
 * values after it. ReadGrid compares the header with the raster's measures before it allocates;
 * ReadZoneGrid has no raster to compare with, so CheckedMeasures tests whether the header is
 * plausible. Signal handling changes before the file is opened and goes back to the default only
 * after a successful read.
 */
#include "framework/grid/grid_reader.h"

#include <fmt/ostream.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "framework/base/error.h"
#include "framework/base/files.h"
#include "framework/base/numbers.h"
#include "framework/base/scanner.h"
#include "framework/base/signals.h"
#include "framework/grid/grid_file_format.h"
#include "framework/grid/hole_filling.h"

namespace zoravi {
namespace {

/// Takes the header and then the values from the bytes of a file in either form.
class GridParser {
 public:
  // bytes_ is a view and not a copy, so the string behind it must outlive the parser.
  explicit GridParser(std::string_view bytes)
      : bytes_(bytes), is_ascii_(IsAsciiGrid(bytes, bytes.size())), scanner_(bytes) {}

  bool is_ascii() const { return is_ascii_; }

  // Must run before ReadValues on an ASCII file, as it moves the scanner past the header. On a
  // binary file it moves nothing, because offset_ starts behind the header.
  std::optional<GridFileHeader> ReadHeader() {
    if (!is_ascii()) return ReadBinaryHeader(bytes_);
    GridFileHeader header;
    for (float* field : {&header.ncols, &header.nrows, &header.xll, &header.yll, &header.cellsize,
                         &header.nodata}) {
      // The keyword is dropped without a comparison, so the order of the list alone decides which
      // field a number goes to: the third is xll whatever the word before it says.
      scanner_.Word();
      const std::optional<float> value = scanner_.Float();
      if (!value) return std::nullopt;
      *field = *value;
    }
    return header;
  }

  /// Fills `grid`; gives the first cell whose value is missing or no number, if there is one.
  std::optional<Cell> ReadValues(Grid& grid) {
    // Values arrive row by row from the north, and index 0 is left untouched. In a grid of 3 rows
    // and 2 columns the fourth value goes to row 2, column 2.
    for (int row = 1; row <= grid.rows(); ++row) {
      for (int column = 1; column <= grid.columns(); ++column) {
        const std::optional<float> value = is_ascii() ? scanner_.Float() : NextBinaryValue();
        if (!value) return Cell{row, column};
        grid[row][column] = *value;
      }
    }
    return std::nullopt;
  }

 private:
  std::optional<float> NextBinaryValue() {
    float value = 0;
    // A binary grid of 2 by 2 has its values at offsets 48, 52, 56 and 60, so it needs 64 bytes.
    // Bytes after the last cell are not looked at.
    if (offset_ + sizeof value > bytes_.size()) return std::nullopt;
    std::memcpy(&value, bytes_.data() + offset_, sizeof value);
    offset_ += sizeof value;
    // NaN and infinity give the same answer as the end of the file, so ReadValues reports either
    // as a bad cell.
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
  }

  std::string_view bytes_;
  bool is_ascii_;
  Scanner scanner_;
  std::size_t offset_ = sizeof(GridFileHeader);
};

/// Another program may still be writing the file.
std::string ReadWithRetries(const std::string& path, std::ostream& out) {
  // Six attempts with five waits between them, thus about one second before the run ends.
  for (int retries_left = 5;; --retries_left) {
    if (std::optional<std::string> bytes = ReadFile(path)) return std::move(*bytes);
    if (retries_left == 0) {
      Fail(ExitCode::kGridNotOpened, "still error opening {} - no retry.\n", path);
    }
    fmt::print(out, "error opening {}. Will try again in 200ms... (retriesleft = {})\n", path,
               retries_left);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// Expects the corner in `header` to be floored already, since only the raster's is floored here.
// The file's no-data value may be lower than the raster's: -99999 passes against -9999. A NaN in
// one of the six fields makes its comparison false and the header unfit.
bool Fits(const GridFileHeader& header, const GridMeasures& own) {
  const GridFileHeader wanted = HeaderOf(own);
  return std::floor(header.ncols) == wanted.ncols && std::floor(header.nrows) == wanted.nrows &&
         header.xll == std::floor(own.xll) && header.yll == std::floor(own.yll) &&
         header.cellsize == own.cellsize && header.nodata <= own.nodata;
}

/// Refuses a header before anything is allocated for it. Each value takes a byte at the least.
GridMeasures CheckedMeasures(const GridFileHeader& header, const std::string& path,
                             std::size_t file_size) {
  const double columns = std::floor(header.ncols);
  const double rows = std::floor(header.nrows);
  // Negated as a whole, so that NaN is refused as well. A header of 1000 by 1000 cells in a file
  // of 900,000 bytes fails here, and the limits of 1e9 keep the casts to int below within range.
  if (!(columns >= 1 && rows >= 1 && columns * rows <= static_cast<double>(file_size) &&
        columns < 1e9 && rows < 1e9)) {
    Fail(ExitCode::kGridUnreadable,
         "error reading grid {}\nfound {:g} columns and {:g} rows in its header, expected at least "
         "1 of each and no more cells than the file holds\n",
         path, columns, rows);
  }
  // One sum stands for the corner, the cell size and the extent: if one of them is infinite or
  // NaN, or the extent overflows a float, the sum is not finite either.
  const float far_corner =
      std::abs(header.xll) + std::abs(header.yll) + header.cellsize * (header.ncols + header.nrows);
  if (!(header.cellsize > 0 && std::isfinite(far_corner) && std::isfinite(header.nodata))) {
    Refuse(ExitCode::kGridUnreadable, "the header of " + path,
           fmt::format("corner ({:g}, {:g}), cell size {:g}, no-data value {:g}", header.xll,
                       header.yll, header.cellsize, header.nodata),
           "finite numbers and a cell size above 0");
  }
  // The corner keeps its fraction here; Fits floors the raster's side when it compares.
  return {.ncols = static_cast<int>(columns),
          .nrows = static_cast<int>(rows),
          .xll = header.xll,
          .yll = header.yll,
          .cellsize = header.cellsize,
          .nodata = header.nodata};
}

/// No run leaves a store as large as kLargestInputValue.
void CheckStoredValues(const Grid& grid, const Raster& raster, const std::string& path) {
  for (int row = 1; row <= raster.rows(); ++row) {
    for (int column = 1; column <= raster.columns(); ++column) {
      // Asks for "at most" and skips on success, so that a NaN, which fails every comparison, is
      // refused too. Cells outside the zones are tested as well.
      if (std::abs(grid[row][column]) <= kLargestInputValue) continue;
      Refuse(ExitCode::kGridUnreadable, PlaceOf(path, {row, column}),
             fmt::format("{:g}", grid[row][column]), "a stored value of at most 1e10 in size");
    }
  }
}

}  // namespace

Grid ReadGrid(const std::string& path, const Raster& raster, GridReadOptions options,
              std::string_view reader, std::ostream& out) {
  IgnoreSigInt();
  const std::string bytes = ReadWithRetries(path, out);
  if (options.announce) fmt::print(out, "reading {} for {}...\n", path, reader);

  GridParser parser(bytes);
  std::optional<GridFileHeader> header = parser.ReadHeader();
  if (!header) {
    Fail(ExitCode::kGridUnreadable, "error reading {}{}\n", path, parser.is_ascii() ? " " : "");
  }
  // Fits compares with the floored corner of the raster, so a file with 1200.5 matches a raster
  // with 1200.5 only once both are 1200.
  header->xll = std::floor(header->xll);
  header->yll = std::floor(header->yll);
  if (!Fits(*header, raster.measures())) FailOnOtherMeasures(raster, *header, path, reader);

  Grid grid(raster.rows(), raster.columns());
  if (const std::optional<Cell> bad = parser.ReadValues(grid)) {
    if (!parser.is_ascii()) Fail(ExitCode::kGridUnreadable, "error reading grid {}\n", path);
    Fail(ExitCode::kGridUnreadable, "error reading grid {} in ASCII-Format in row {}, col {}\n",
         path, bad->row, bad->column);
  }
  if (options.fill_holes) {
    if (options.announce) fmt::print(out, "... {} checking nodata values and replace\n", path);
    // The file's no-data value is passed on because Fits lets it be lower than the raster's.
    // Without this step it stays in the cells as the file has it.
    FillHoles(grid, header->nodata, raster, path);
  }
  if (options.stored_state) CheckStoredValues(grid, raster, path);
  RestoreSigIntDefault();
  return grid;
}

ZoneGridFile ReadZoneGrid(const std::string& path) {
  IgnoreSigInt();
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) Fail(ExitCode::kGridNotOpened, "error opening {}\n", path);

  GridParser parser(*bytes);
  const std::optional<GridFileHeader> header = parser.ReadHeader();
  if (!header) Fail(ExitCode::kGridUnreadable, "error reading {}\n", path);
  // Must come before the allocation below, whose size is taken from the file itself.
  const GridMeasures measures = CheckedMeasures(*header, path, bytes->size());

  Grid codes(measures.nrows, measures.ncols);
  if (parser.ReadValues(codes)) Fail(ExitCode::kGridUnreadable, "error reading grid {}\n", path);
  RestoreSigIntDefault();
  return {measures, std::move(codes)};
}

}  // namespace zoravi
