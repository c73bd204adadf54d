/*
 * Turns text lines or fixed-size binary records into dated records, and holds two of them: the
 * current one and the one behind it. Seek reads into the next slot until the start date stands
 * there, then Advance swaps the slots and refills the next one. A record that cannot be used is
 * kept with a note of what was found and what was expected, and Advance ends the run over it when
 * its turn comes. Until Seek has run, the next slot counts as the end of the file, so Advance does
 * nothing.
 */
#include "meteo/inputs/record_reader.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/base/error.h"
#include "framework/base/numbers.h"
#include "framework/base/scanner.h"

namespace zoravi {
namespace {

using enum Record::Kind;

/// Takes the fields of a record from its line. A number must fill its word.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}

  // The word is kept also when a later conversion fails, so that word() can name the culprit in a
  // message.
  bool Read(std::string_view& word) {
    word = word_ = line_.Word().value_or("");
    return !word.empty();
  }
  bool Read(int& number) { return ReadNumber(number, &Scanner::Int); }
  bool Read(double& number) { return ReadNumber(number, &Scanner::Double); }

  /// The word that was read last; empty when the line had no more.
  std::string_view word() const { return word_; }
  /// Whether the line breaks off at that word.
  bool BreaksOff() const { return line_.AtEnd(); }

 private:
  template <typename Number>
  bool ReadNumber(Number& number, std::optional<Number> (Scanner::*scan)()) {
    // With no word left, the number stays untouched and word() is empty; ReadText tells a short
    // line from an unreadable one by that.
    if (!Read(word_)) return false;
    Scanner digits(word_);
    const std::optional<Number> scanned = (digits.*scan)();
    number = scanned.value_or(0);
    return scanned && digits.AtEnd();
  }

  Scanner line_;
  std::string_view word_;
};

// Stops at the first field that fails, which leaves that field in word(). Fields behind the last
// wanted one are ignored.
bool ReadContents(Fields& fields, const RecordFormat& format, Record& record) {
  std::string_view word;
  for (int column = 0; column < format.skipped_columns; ++column) {
    if (!fields.Read(word)) return false;
  }
  for (double& value : record.values) {
    if (!fields.Read(value)) return false;
  }
  if (!format.has_file_name) return true;
  if (!fields.Read(word)) return false;
  record.file_name = word;
  return true;
}

constexpr char kWithinFloats[] = "a number within the range of a float";

/// "inf", "nan" and numbers beyond the range of a double, which scanf would read, yet give no
/// value.
bool IsNumberWithoutValue(std::string_view word) {
  // from_chars takes a minus sign but no plus sign, so a plus is dropped here. "+-5" keeps its
  // plus and so remains no number.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  const bool whole = end == word.data() + word.size() && !word.empty();
  // "1e999" is reported as out of range, while "inf" and "nan" are read without an error and show
  // only in the value.
  return whole && (error == std::errc::result_out_of_range || !std::isfinite(value));
}

bool IsSingleWord(std::string_view line) {
  Scanner words(line);
  return words.Word() && !words.Word();
}

/// Any month may have 30 days, as in the calendars of climate models.
bool IsPossible(const ModelDate& date) {
  constexpr int kLastYear = 999'999;
  // 30 February passes and 31 April does not. Hour 24 is accepted beside hour 0.
  const int days = std::max(30, Calendar().DaysInMonth(date.month));
  return date.year >= 0 && date.year <= kLastYear && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= days && date.hour >= 0 && date.hour <= 24;
}

template <typename Number>
Number TakeBytes(std::string_view& bytes) {
  // The bytes need not be aligned for the type, hence the copy. They are taken in the byte order
  // of the machine, and the caller makes sure that enough are left.
  Number number;
  std::memcpy(&number, bytes.data(), sizeof number);
  bytes.remove_prefix(sizeof number);
  return number;
}

}  // namespace

RecordReader::RecordReader(BlockFile file, const RecordFormat& format)
    : file_(std::move(file)), format_(format) {
  // Both slots get their full size once; swapping them keeps it, so that columns can be indexed
  // without a check.
  current_.values.resize(format.value_count);
  next_.values.resize(format.value_count);
}

bool RecordReader::Seek(const ModelDate& start, std::ostream& out) {
  while (true) {
    const bool dated = ReadAhead();
    // This test comes before the one for a date, because a dated line that cannot be read may also
    // end the file.
    if (next_.kind == kEndOfFile) return false;
    if (!dated) continue;
    // Only hour 0 or 24 of the first day prints a dot, so hourly records do not print one for each
    // hour of that day.
    if (next_.date.day == 1 && (next_.date.hour == 0 || next_.date.hour > 23)) out << '.';
    if (next_.date == start && next_.kind != kEndMark) break;
  }
  // The record found is still in the next slot. If it is damaged, the run ends here.
  Advance();
  return true;
}

void RecordReader::Advance() {
  if (next_.kind == kEndOfFile) return;
  if (next_.kind == kDamaged) {
    Refuse(ExitCode::kMeteoFileUnreadable,
           fmt::format("{}, {} {}", path(), format_.binary ? "record" : "line", next_number_),
           next_.found, next_.expected);
  }
  // The older record lands in the next slot, where ReadAhead writes over it and reuses its memory.
  std::swap(current_, next_);
  ReadAhead();
}

bool RecordReader::ReadAhead() {
  // The slot still holds an older record. Setting the kind first makes a return without a new
  // record mean the end of the file.
  next_.kind = kEndOfFile;
  return format_.binary ? ReadBinary() : ReadText();
}

bool RecordReader::ReadText() {
  const std::optional<std::string_view> line = NextFilledLine();
  if (!line) return false;
  next_number_ = file_.line_number();

  Fields fields(*line);
  ModelDate date;
  // The chain stops at the first failure, so word() is the part of the date that could not be
  // read.
  const bool dated = fields.Read(date.year) && fields.Read(date.month) && fields.Read(date.day) &&
                     fields.Read(date.hour);
  if (dated) {
    TakeDate(date);
    const bool whole = ReadContents(fields, format_, next_);
    const bool unbounded = !whole && format_.float_values && IsNumberWithoutValue(fields.word());
    // Where a line that cannot be read ends the file, so does an end mark that cannot be.
    const bool readable = whole || unbounded || !format_.ends_at_unreadable_line;
    // An end mark needs no values: a line "0 0 0 0" ends the data even where values are expected.
    if (next_.kind == kEndMark && readable) return true;
    if (whole) {
      if (format_.float_values) RefuseValuesBeyondFloats();
      return true;
    }
    if (unbounded) {
      MarkDamaged(fmt::format("\"{}\"", fields.word()), kWithinFloats);
      return true;
    }
  }
  if (format_.ends_at_unreadable_line) {
    next_.kind = kEndOfFile;
    return dated;
  }

  // An empty word means that the line ran out before the field that was wanted.
  const bool is_short = fields.word().empty();
  if (is_short) {
    MarkDamaged("a record with too few values",
                fmt::format("a date, {} additional columns and {}", format_.skipped_columns,
                            format_.has_file_name ? "a file name"
                                                  : fmt::format("{} values", format_.value_count)));
  } else {
    MarkDamaged(fmt::format("\"{}\"", fields.word()), dated ? "a number" : "a whole number");
  }
  // OnlySpaceFollows may load a block, after which the line and its words are gone. What is needed
  // from them is therefore worked out before, and the messages hold their own copies.
  const bool incomplete = is_short || fields.BreaksOff() || IsSingleWord(*line);
  if (incomplete && file_.OnlySpaceFollows()) next_.kind = kEndOfFile;
  return dated;
}

void RecordReader::RefuseValuesBeyondFloats() {
  for (const double value : next_.values) {
    // 1e39 is a finite double but no finite float. The test for kData keeps an earlier finding, be
    // it an impossible date or the first value that is too large.
    if (!std::isfinite(static_cast<float>(value)) && next_.kind == kData) {
      MarkDamaged(fmt::format("{}", value), kWithinFloats);
    }
  }
}

bool RecordReader::ReadBinary() {
  // With 11 values a record takes 4 * 8 + 11 * 4 = 76 bytes. A shorter rest counts as the end of
  // the file.
  const std::size_t size = 4 * sizeof(std::int64_t) + next_.values.size() * sizeof(float);
  std::string_view bytes = file_.ReadBytes(size);
  if (bytes.size() < size) return false;
  ++next_number_;

  const auto whole = [&] {
    return TruncateToInt(static_cast<double>(TakeBytes<std::int64_t>(bytes)));
  };
  // Braces evaluate their initializers from left to right, so the four calls take year, month, day
  // and hour in the order of the file.
  TakeDate({.year = whole(), .month = whole(), .day = whole(), .hour = whole()});
  for (double& value : next_.values) {
    value = TakeBytes<float>(bytes);
    if (!std::isfinite(value) && next_.kind == kData) {
      MarkDamaged(fmt::format("{}", value), "a number");
    }
  }
  return true;
}

std::optional<std::string_view> RecordReader::NextFilledLine() {
  std::optional<std::string_view> line = file_.ReadLine();
  while (line && std::all_of(line->begin(), line->end(), IsSpace)) line = file_.ReadLine();
  return line;
}

// The date is stored even when it is impossible, so that Seek can pass the record by. The check
// and the message use the year as written, before 1900 is added: 85 becomes 1985, and with a limit
// of 999, 105 becomes 2005.
void RecordReader::TakeDate(ModelDate written) {
  next_.date = written;
  next_.kind = IsSameDay(written, {}) ? kEndMark : kData;
  if (next_.kind == kEndMark) return;
  if (written.year <= format_.last_short_year) next_.date.year += 1900;
  if (!IsPossible(written)) {
    MarkDamaged(
        fmt::format("the date {} {} {} {}", written.year, written.month, written.day, written.hour),
        "a year, a month, a day of that month and an hour from 0 to 24");
  }
}

void RecordReader::MarkDamaged(std::string found, std::string expected) {
  next_.kind = kDamaged;
  next_.found = std::move(found);
  next_.expected = std::move(expected);
}

void AnnounceSearch(std::ostream& out, const ModelDate& start, std::string_view variable,
                    std::string_view path) {
  fmt::print(out, "looking for starting date {}.{}.{} for {} in {}\n", start.day, start.month,
             start.year, variable, path);
}

void SeekStartDate(RecordReader& records, const ModelDate& start, std::ostream& out) {
  if (!records.Seek(start, out)) {
    Fail(ExitCode::kStartDateNotFound, "\nfile {} dosnt contain date {}.{}.{}, hour {}(feof)!\n",
         records.path(), start.day, start.month, start.year, start.hour);
  }
  // Ends the row of dots that Seek has printed.
  out << '\n';
}

}  // namespace zoravi
