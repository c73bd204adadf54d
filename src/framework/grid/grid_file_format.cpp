/*
 * Converts raster measures to the head of a grid file, tells the ASCII form from the binary one
 * and does the final write. Writers start from HeaderOf, collect the whole file in a string with
 * AppendBytes and hand it to WriteGridBytes in one piece. Readers ask IsAsciiGrid for the form and
 * report a header that does not fit through FailOnOtherMeasures.
 */
#include "framework/grid/grid_file_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "framework/base/error.h"
#include "framework/base/files.h"
#include "framework/base/signals.h"

namespace zoravi {
namespace {

std::string_view Tail(std::string_view path) {
  // A path of 20 characters gives 20 - 20 = 0 and is returned whole, so the unsigned difference
  // cannot wrap.
  return path.substr(path.size() - std::min<std::size_t>(path.size(), 35));
}

}  // namespace

GridFileHeader HeaderOf(const GridMeasures& measures) {
  // The statistics fields stay 0 until a writer fills them.
  return {.ncols = static_cast<float>(measures.ncols),
          .nrows = static_cast<float>(measures.nrows),
          .xll = measures.xll,
          .yll = measures.yll,
          .cellsize = measures.cellsize,
          .nodata = measures.nodata};
}

std::optional<GridFileHeader> ReadBinaryHeader(std::string_view bytes) {
  GridFileHeader header;
  if (bytes.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data(), sizeof header);
  return header;
}

bool IsAsciiGrid(std::string_view head, std::uint64_t file_size) {
  constexpr std::string_view kKeyword = "ncol";
  if (head.size() < kKeyword.size()) return false;
  for (std::size_t k = 0; k < kKeyword.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(head[k])) != kKeyword[k]) return false;
  }
  const std::optional<GridFileHeader> binary = ReadBinaryHeader(head);
  // Too short for a binary head, so the keyword alone decides.
  if (!binary) return true;
  const double rows = std::floor(binary->nrows);
  const double bytes = sizeof(GridFileHeader) + 4.0 * std::floor(binary->ncols) * rows;
  // "NCOL" read as a float is 54,332,728 columns, for which one row needs 217,330,960 bytes; a
  // smaller file is ASCII. The condition is negated as a whole so that a NaN row count means ASCII
  // too.
  return !(rows >= 1 && bytes <= static_cast<double>(file_size));
}

void FailOnOtherMeasures(const Raster& raster, const GridFileHeader& header,
                         const std::string& path, std::string_view reader) {
  const GridMeasures& own = raster.measures();
  Fail(ExitCode::kGridMeasuresDiffer,
       "{} has not the specified grid measures (in {})!\n"
       "{} {}\n{} {:g}\n{} {:g}\n{:g} {:g}\n{:g} {:g}\n{:g} {:g}\n{:g} {:g}\n",
       path, reader, Tail(raster.zone_file()), Tail(path), own.ncols, header.ncols, own.nrows,
       header.nrows, own.xll, header.xll, own.yll, header.yll, own.cellsize, header.cellsize,
       own.nodata, header.nodata);
}

void AppendBytes(std::string& bytes, const void* data, std::size_t size) {
  bytes.append(static_cast<const char*>(data), size);
}

void WriteGridBytes(const std::string& path, std::string_view bytes, std::string_view line_end) {
  // The handler comes back only after a complete write. The failing cases need no break, since
  // Fail does not return.
  IgnoreSigInt();
  switch (WriteFile(path, bytes)) {
    case WriteStatus::kNotOpened:
      Fail(ExitCode::kOutputGridNotOpened, "error opening {}{}", path, line_end);
    case WriteStatus::kIncomplete:
      Fail(ExitCode::kGridNotWritten, "write error {} ! (18)\n", path);
    case WriteStatus::kNotClosed:
      Fail(ExitCode::kOutputGridNotClosed, "error closing {}{}", path, line_end);
    case WriteStatus::kWritten:
      InstallSigIntHandler();
  }
}

}  // namespace zoravi
