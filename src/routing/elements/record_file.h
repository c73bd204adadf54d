#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/date.h"

namespace zoravi {

/// The output file of a reservoir or an abstraction: a dated row for each step. Rows are buffered
/// until the buffer is full or FlushBuffer is called.
class RecordFile {
 public:
  struct Layout {
    std::string header;
    std::size_t columns;    // behind the date
    std::size_t row_bytes;  // what a row counts for in the buffer
  };

  /// Creates the file with its header. `owner` ("reservoir 2") serves the message when that fails;
  /// flushes are reported on `out`.
  RecordFile(std::string path, const Layout& layout, std::string_view owner, std::ostream& out);

  void AppendRecord(const ModelDate& date, std::span<const double> values);
  void FlushBuffer();

 private:
  [[noreturn]] void FailToWrite() const;

  std::string path_;
  std::size_t columns_;
  std::size_t capacity_;  // rows
  std::ostream* out_;
  std::vector<ModelDate> dates_;
  std::vector<double> values_;  // columns_ for each date
};

}  // namespace zoravi
