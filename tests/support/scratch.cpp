/*
 * Gives a test its own temporary working directory, and writes and reads files there. The working
 * directory belongs to the whole process, so relative paths lead into the scratch directory only
 * while its object lives. Both loaders take the whole file from ReadText and throw when it cannot
 * be read.
 */
#include "support/scratch.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "framework/base/files.h"
#include "framework/base/scanner.h"

namespace zoravi::test {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
  std::string pattern = fs::temp_directory_path() / "zoravi-test-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  fs::current_path(previous_);
  fs::remove_all(path_);
}

void WriteText(const std::string& path, std::string_view text) {
  // A bare name such as "standard_input" has an empty parent path; made absolute, its parent is
  // the working directory.
  fs::create_directories(fs::absolute(path).parent_path());
  if (WriteFile(path, text) != WriteStatus::kWritten) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string ReadText(const std::string& path) {
  if (std::optional<std::string> text = ReadFile(path)) return *text;
  throw std::runtime_error("cannot read " + path);
}

std::string AsciiGrid(const Rows& rows, float cell_size) {
  std::string text =
      fmt::format("ncols {}\nnrows {}\nxllcorner 0\nyllcorner 0\ncellsize {}\nnodata_value {}\n",
                  rows[0].size(), rows.size(), cell_size, kNodata);
  for (const auto& row : rows) text += fmt::format("{}\n", fmt::join(row, " "));
  return text;
}

GridFile LoadGrid(const std::string& path) {
  const std::string bytes = ReadText(path);
  GridFile file{ReadBinaryHeader(bytes).value(), {}};
  const auto columns = static_cast<std::size_t>(file.header.ncols);
  const std::size_t row_bytes = columns * sizeof(float);
  // With 3 columns each step takes 12 bytes; an incomplete row at the end is left out.
  for (std::size_t at = sizeof file.header; at + row_bytes <= bytes.size(); at += row_bytes) {
    std::memcpy(file.rows.emplace_back(columns).data(), &bytes[at], row_bytes);
  }
  return file;
}

std::vector<std::vector<double>> LoadSeries(const std::string& path) {
  const std::string text = ReadText(path);
  std::vector<std::vector<double>> series;
  for (Scanner lines(text); !lines.AtEnd();) {
    Scanner line(lines.RestOfLine());
    // Stops at the first field that is no integer, which skips headings; a line with only a date
    // adds an empty row.
    if (!(line.Int() && line.Int() && line.Int() && line.Int())) continue;
    series.emplace_back();
    while (const std::optional<double> value = line.Double()) series.back().push_back(*value);
  }
  return series;
}

}  // namespace zoravi::test
