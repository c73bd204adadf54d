#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/date.h"

namespace zoravi {

/// A row of a time series.
struct DatedRow {
  ModelDate date;
  std::vector<float> values;
};

/// Reads a text table of dated rows in chunks, so that a long series is never in memory as a whole.
/// Lines before the first that starts with a digit are its header. Each row is year, month, day and
/// hour, then as many values as the first row has. The file is open only while a chunk is loaded.
class TableFileReader {
 public:
  /// A reader on the first row; nothing when the file cannot be opened. A chunk takes about
  /// `chunk_bytes`.
  static std::optional<TableFileReader> Open(const std::string& path, std::size_t chunk_bytes);

  /// Moves to the next row. After the last one it gives false, and the last row stays current.
  bool NextRow();
  /// Moves within the loaded chunk, where -1 lies before the first row; other positions are
  /// ignored.
  void SetRow(int row);
  void MoveRow(int offset) { SetRow(current_ + offset); }

  /// The date of the current row as it is written.
  const ModelDate& date() const { return CurrentRow().date; }
  /// The value in a column of the current row, counted from 0; -9999 when there is no such column.
  float value(int column) const;

  const std::string& path() const { return path_; }
  int header_lines() const { return header_lines_; }
  int columns() const { return columns_; }
  /// Whether a row after the last one has been asked for.
  bool ended() const { return ended_; }

 private:
  explicit TableFileReader(std::string path) : path_(std::move(path)) {}

  const DatedRow& CurrentRow() const;
  void ReadHeader(std::ifstream& file);
  bool LoadChunk();
  bool ReadRow(std::ifstream& file, DatedRow& row);
  template <typename Number>
  bool ReadNumber(std::ifstream& file, Number& number);
  [[noreturn]] void FailOnBadWord() const;

  std::string path_;
  int header_lines_ = 0;
  int columns_ = 0;

  std::vector<DatedRow> chunk_;
  std::size_t capacity_ = 0;  // rows
  int current_ = 0;
  bool ended_ = false;

  // Where reading goes on: inside line_, then at file_position_.
  std::string line_;
  std::size_t line_position_ = 0;
  int line_number_ = 0;
  std::streamoff file_position_ = 0;
  bool file_ended_ = false;
  std::string bad_word_;  // that stopped the loading; an error once the rows before it are used up
};

}  // namespace zoravi
