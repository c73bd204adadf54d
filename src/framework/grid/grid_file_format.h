#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/grid/raster.h"

// What the readers and writers of grid files share.

namespace zoravi {

/// The head of a binary grid or stack. The values follow as floats, row by row from the north.
struct GridFileHeader {
  float ncols = 0;
  float nrows = 0;
  float xll = 0;
  float yll = 0;
  float cellsize = 0;
  float nodata = 0;
  // Weighted statistics of the cells; readers ignore them.
  float count = 0;
  float minimum = 0;
  float maximum = 0;
  float sum = 0;
  float mean = 0;
  float deviation = 0;  // a stack has the index of its last layer here
};
static_assert(sizeof(GridFileHeader) == 48 && std::endian::native == std::endian::little);

GridFileHeader HeaderOf(const GridMeasures& measures);
std::optional<GridFileHeader> ReadBinaryHeader(std::string_view bytes);

/// Whether a file of `file_size` bytes that begins with `head` is an ASCII grid: it begins with
/// "ncol" in any case, as GIS programs write it. Read as the first float of a binary grid, those
/// four letters give 33,554,432 columns or more; a file large enough for a binary grid of such a
/// header is read as one all the same.
bool IsAsciiGrid(std::string_view head, std::uint64_t file_size);

/// Ends the run with the two geometries side by side.
[[noreturn]] void FailOnOtherMeasures(const Raster& raster, const GridFileHeader& header,
                                      const std::string& path, std::string_view reader);

void AppendBytes(std::string& bytes, const void* data, std::size_t size);
/// Writes a grid or a stack. `line_end` closes the messages for a failed open or close.
void WriteGridBytes(const std::string& path, std::string_view bytes, std::string_view line_end);

}  // namespace zoravi
