#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/grid/grid_file_format.h"

// A place for the files of a test, and ways to look at them.

namespace zoravi::test {

/// A new, empty working directory for as long as the object lives.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

/// Values row by row from the north.
using Rows = std::vector<std::vector<float>>;
inline constexpr float kNodata = -9999;
/// Of the rasters in tests, unless a test says otherwise; the lower-left corner is (0, 0).
inline constexpr float kCellSize = 100;

/// Creates the directories of the path too.
void WriteText(const std::string& path, std::string_view text);
/// Throws when there is no such file.
std::string ReadText(const std::string& path);

std::string AsciiGrid(const Rows& rows, float cell_size = kCellSize);

struct GridFile {
  GridFileHeader header;
  Rows rows;  // indexed from 0
};
GridFile LoadGrid(const std::string& path);

/// The rows of a time series file that begin with a date, each without its four date columns.
std::vector<std::vector<double>> LoadSeries(const std::string& path);

}  // namespace zoravi::test
