/*
 * Reads the coefficients of a region from a text or binary file, told apart by its first bytes.
 * The constructor seeks the start date, and Advance moves on by one record; both then rebuild the
 * coefficients from the current record.
 */
#include "meteo/inputs/regression_file.h"

#include <ostream>

#include "framework/base/date.h"
#include "framework/base/error.h"

namespace zoravi {
namespace {

/// A text file begins with the heading "jr mo".
RecordReader OpenRegressionFile(const std::string& path, const ModelDate& start,
                                std::string_view variable, std::ostream& out) {
  AnnounceSearch(out, start, variable, path);
  BlockFile file(path, "\nerror opening file " + path);
  // Peeking leaves the bytes unread, so a binary file still starts at its first record. A file
  // with fewer than 5 bytes counts as binary.
  const std::string_view head = file.PeekBytes(5);
  const bool is_text = head.size() == 5 && head.starts_with("jr") && head.ends_with("mo");
  if (is_text) {
    file.SkipLines(1);
  } else {
    file.reopen_failure = fmt::format("error opening regression file {} in binary mode\n", path);
  }
  return {std::move(file),
          {.value_count = 11,
           .binary = !is_text,
           .last_short_year = 999,
           .float_values = true,
           .ends_at_unreadable_line = true}};
}

RegressionCoefficients CoefficientsOf(const Record& record) {
  // The zone limits stand between the lines of the zones, in columns 2 and 5. Text values too
  // large for a float have been refused before this cast.
  const auto at = [&](int column) { return static_cast<float>(record.values[column]); };
  return {.zones = {{{at(0), at(1)}, {at(3), at(4)}, {at(6), at(7)}}},
          .zone_limit1 = at(2),
          .zone_limit2 = at(5),
          .trend_constant = at(8),
          .trend_x = at(9),
          .trend_y = at(10)};
}

}  // namespace

RegressionFile::RegressionFile(const std::string& path, const ModelDate& start,
                               std::string_view variable, std::ostream& out)
    : records_(OpenRegressionFile(path, start, variable, out)) {
  const bool found = records_.Seek(start, out);
  out << '\n';
  if (!found) {
    Fail(ExitCode::kStartDateNotFound, "\nEOF reached: {}, date {} not found!\n", path,
         DateText(start));
  }
  coefficients_ = CoefficientsOf(records_.current());
}

void RegressionFile::Advance() {
  records_.Advance();
  // Replaces whatever a caller has changed through the mutable coefficients().
  coefficients_ = CoefficientsOf(records_.current());
}

}  // namespace zoravi
