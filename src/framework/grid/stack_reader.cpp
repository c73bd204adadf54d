/*
 * Loads a whole binary stack file into memory and turns it into a GridStack, the layers of each
 * cell lying side by side. The header is checked before any cell is read: its measures must equal
 * those of the raster, and its deviation field holds the last layer, which sets the size of a
 * cell. Cells are then copied in reading order, valid or not, and a value that is not finite ends
 * the run.
 */
#include "framework/grid/stack_reader.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/base/error.h"
#include "framework/base/files.h"
#include "framework/base/numbers.h"
#include "framework/base/signals.h"
#include "framework/grid/grid_file_format.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

// The floats are compared without a tolerance, so a header that is off by one bit, or holds a NaN,
// does not fit.
bool FitsExactly(const GridFileHeader& header, const GridMeasures& own) {
  return TruncateToInt(header.ncols) == own.ncols && TruncateToInt(header.nrows) == own.nrows &&
         header.xll == own.xll && header.yll == own.yll && header.cellsize == own.cellsize &&
         header.nodata == own.nodata;
}

[[noreturn]] void FailAt(const std::string& path, Cell cell) {
  Fail(ExitCode::kGridUnreadable, "error reading grid {}at row {}, column {}\n", path, cell.row,
       cell.column);
}

GridStack ReadCells(std::string_view bytes, int last_layer, const Raster& raster,
                    const std::string& path) {
  const std::size_t cell_bytes = sizeof(float) * (last_layer + 1);
  const std::size_t cells = bytes.size() / cell_bytes;
  const std::size_t columns = raster.columns();
  // The division has dropped an incomplete last cell, so `cells` is also the index of the first
  // missing one: with 10 columns and 23 whole cells, the message names row 3, column 4. Bytes
  // after the last cell are ignored.
  if (cells < columns * raster.rows()) {
    FailAt(path, {static_cast<int>(cells / columns) + 1, static_cast<int>(cells % columns) + 1});
  }

  GridStack stack(raster.rows(), raster.columns(), last_layer);
  ForEachCellInOrder(raster, [&](Cell cell) {
    float* const layers = stack[cell];
    std::memcpy(layers, bytes.data(), cell_bytes);
    bytes.remove_prefix(cell_bytes);
    const auto is_finite = [](float value) { return std::isfinite(value); };
    if (!std::all_of(layers, layers + last_layer + 1, is_finite)) FailAt(path, cell);
  });
  return stack;
}

}  // namespace

GridStack ReadStackGrid(const std::string& path, const Raster& raster, std::string_view reader,
                        std::ostream& out) {
  IgnoreSigInt();
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) Fail(ExitCode::kOutputGridNotOpened, "error opening {}", path);
  fmt::print(out, "reading {} for {}...\n", path, reader);

  const std::optional<GridFileHeader> header = ReadBinaryHeader(*bytes);
  if (!header) Fail(ExitCode::kGridUnreadable, "error reading from {}", path);
  if (!FitsExactly(*header, raster.measures())) FailOnOtherMeasures(raster, *header, path, reader);
  const float last_layer = header->deviation;
  // Negated so that NaN, for which no comparison holds, is refused too. 0 passes and means one
  // layer.
  if (!(last_layer >= 0)) {
    Refuse(ExitCode::kGridUnreadable, "the header of " + path, fmt::format("{:g}", last_layer),
           "a last layer of 0 or more");
  }

  GridStack stack = ReadCells(std::string_view(*bytes).substr(sizeof(GridFileHeader)),
                              TruncateToInt(last_layer), raster, path);
  RestoreSigIntDefault();
  return stack;
}

}  // namespace zoravi
