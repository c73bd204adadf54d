/*
 * Reads a table of dated rows chunk by chunk and hands out one row at a time. Open reads the
 * header, sets the chunk size and loads the first chunk; NextRow steps through it and calls
 * LoadChunk at its end. Each load opens the file anew and resumes from line_, line_position_ and
 * file_position_, which carry the place from one load to the next.
 */
#include "framework/input/table_file_reader.h"

#include <algorithm>
#include <type_traits>

#include "framework/base/error.h"
#include "framework/base/scanner.h"

namespace zoravi {

std::optional<TableFileReader> TableFileReader::Open(const std::string& path,
                                                     std::size_t chunk_bytes) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  TableFileReader reader(path);
  // Must come first, because the capacity depends on columns_: with 3 columns a row counts 28
  // bytes, so 1000 bytes give 35 rows. At least one row is loaded however small the chunk is.
  reader.ReadHeader(file);
  // A row takes 4 bytes for each value and 16 for its date.
  reader.capacity_ = std::max<std::size_t>(1, chunk_bytes / (4 * reader.columns_ + 16));
  if (!reader.LoadChunk()) {
    Refuse(ExitCode::kTableRowUnreadable, fmt::format("{}, line {}", path, reader.line_number_),
           "the end of the file", "year, month, day and hour");
  }
  return reader;
}

void TableFileReader::ReadHeader(std::ifstream& file) {
  std::string line;
  // An empty line counts as header too, since line[0] of an empty string is the null character.
  while (std::getline(file, line) && !IsDigit(line[0])) {
    ++header_lines_;
    // The 1 stands for the newline that getline removes. The sum stops before the first data row,
    // which LoadChunk reads again.
    file_position_ += std::ssize(line) + 1;
  }
  if (!file) {
    Refuse(ExitCode::kTableWithoutData, path_, "no line that starts with a digit", "dated rows");
  }
  line_number_ = header_lines_;

  Scanner first_row(line);
  // Skips the date, so that "2001 5 1 24 0.3 1.2" gives 2 columns.
  for (int field = 0; field < 4; ++field) first_row.Int();
  while (first_row.Float()) ++columns_;
}

bool TableFileReader::NextRow() {
  if (current_ + 1 < std::ssize(chunk_)) {
    ++current_;
  } else if (!LoadChunk()) {
    ended_ = true;
  }
  return !ended_;
}

void TableFileReader::SetRow(int row) {
  // From -1 the next call of NextRow lands on row 0; from the position behind the last row it
  // loads a chunk. CurrentRow clamps both to a row that exists.
  if (row >= -1 && row <= std::ssize(chunk_)) current_ = row;
}

const DatedRow& TableFileReader::CurrentRow() const {
  return chunk_[std::clamp(current_, 0, static_cast<int>(chunk_.size()) - 1)];
}

float TableFileReader::value(int column) const {
  return column >= 0 && column < columns_ ? CurrentRow().values[column] : -9999;
}

/// Keeps the old chunk when no row is left.
bool TableFileReader::LoadChunk() {
  // A word that stopped the load before is reported only now, when the rows ahead of it have been
  // used.
  if (!bad_word_.empty()) FailOnBadWord();
  if (file_ended_) return false;
  std::ifstream file(path_);
  if (!file.seekg(file_position_)) {
    Fail(ExitCode::kTableRowUnreadable, "error opening {} again at line {}\n", path_, line_number_);
  }

  std::size_t count = 0;
  DatedRow row{.date = {}, .values = std::vector<float>(columns_)};
  for (; count < capacity_ && ReadRow(file, row); ++count) {
    // Rows of the old chunk are overwritten in place; the resize below drops those left over when
    // the new chunk is shorter.
    if (count == chunk_.size()) chunk_.emplace_back();
    chunk_[count] = row;
  }
  if (count == 0) {
    if (!bad_word_.empty()) FailOnBadWord();
    return false;
  }
  chunk_.resize(count);
  current_ = 0;
  return true;
}

bool TableFileReader::ReadRow(std::ifstream& file, DatedRow& row) {
  for (int* field : {&row.date.year, &row.date.month, &row.date.day, &row.date.hour}) {
    if (!ReadNumber(file, *field)) return false;
  }
  return std::all_of(row.values.begin(), row.values.end(),
                     [&](float& number) { return ReadNumber(file, number); });
}

template <typename Number>
bool TableFileReader::ReadNumber(std::ifstream& file, Number& number) {
  Scanner scanner(line_, line_position_);
  // Moves on to further lines until there is text, so blank lines are skipped and a row may run
  // over several lines.
  for (scanner.SkipSpace(); scanner.AtEnd(); scanner.SkipSpace()) {
    if (!std::getline(file, line_)) {
      file_ended_ = true;
      return false;
    }
    ++line_number_;
    file_position_ += std::ssize(line_) + 1;
    scanner = Scanner(line_);
  }

  std::optional<Number> read;
  if constexpr (std::is_integral_v<Number>) {
    read = scanner.Int();
  } else {
    read = scanner.Float();
  }
  // The loop above ended on text, so there is a word to take here.
  if (!read) bad_word_ = *scanner.Word();
  number = read.value_or(0);
  line_position_ = scanner.position();
  return read.has_value();
}

void TableFileReader::FailOnBadWord() const {
  Refuse(ExitCode::kTableRowUnreadable, fmt::format("{}, line {}", path_, line_number_),
         fmt::format("\"{}\"", bad_word_),
         fmt::format("year, month, day, hour and {} number(s) in each row", columns_));
}

}  // namespace zoravi
