#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/date.h"
#include "meteo/inputs/block_file.h"

namespace zoravi {

/// What follows the year, month, day and hour of each record.
struct RecordFormat {
  int skipped_columns = 0;
  int value_count = 0;
  bool has_file_name = false;
  bool binary = false;                   // the date as 64-bit integers, the values as floats
  int last_short_year = 99;              // years up to this one count from 1900
  bool float_values = false;             // a value beyond the range of a float is refused
  bool ends_at_unreadable_line = false;  // else such a line is refused when the run reaches it
};

struct Record {
  enum class Kind {
    kData,
    kEndMark,    // year, month and day are 0
    kEndOfFile,  // which an incomplete last record counts as
    kDamaged,
  };

  Kind kind = Kind::kEndOfFile;
  ModelDate date;
  std::vector<double> values;
  std::string file_name;
  std::string found;     // in a damaged record
  std::string expected;  // in its place
};

/// Reads the dated records of a weather file. It stays one record ahead, so that a step can know
/// that it is the last; a damaged record is refused only when it becomes the current one.
class RecordReader {
 public:
  /// `file` stands behind its header.
  RecordReader(BlockFile file, const RecordFormat& format);

  /// Makes the record of `start` the current one; false when there is none. Prints a mark for each
  /// month that it passes.
  bool Seek(const ModelDate& start, std::ostream& out);
  /// At the end of the file the last record stays the current one.
  void Advance();

  const Record& current() const { return current_; }
  const Record& next() const { return next_; }
  const std::string& path() const { return file_.path(); }

 private:
  // Each fills next_, and tells whether the record has a date, be it a possible one or not.
  bool ReadAhead();
  bool ReadText();
  bool ReadBinary();

  void RefuseValuesBeyondFloats();

  std::optional<std::string_view> NextFilledLine();
  void TakeDate(ModelDate written);
  void MarkDamaged(std::string found, std::string expected);

  BlockFile file_;
  RecordFormat format_;
  Record current_;
  Record next_;
  int next_number_ = 0;  // its line, or its place in a binary file
};

/// Prints the line that opens the search for the start date.
void AnnounceSearch(std::ostream& out, const ModelDate& start, std::string_view variable,
                    std::string_view path);
/// Seeks the start date in a station file or a grid list, where it must be.
void SeekStartDate(RecordReader& records, const ModelDate& start, std::ostream& out);

}  // namespace zoravi
