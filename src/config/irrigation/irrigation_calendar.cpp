/*
 * Expands written irrigation descriptions into dated events. The line is cut at its semicolons, a
 * reader walks each piece from key word to key word and condenses it into a start, an interval, a
 * count and two amounts, and a loop spreads these into single events. Days are counted from the
 * first of January and may run past the end of the year; they are folded back into month and day
 * when an event is made. Text that cannot be read ends in one shared error message.
 */
#include "config/irrigation/irrigation_calendar.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "framework/base/error.h"
#include "framework/base/numbers.h"
#include "framework/base/scanner.h"

namespace zoravi {
namespace {

constexpr int kMostRepeats = 366;  // the calendar is that of one year

[[noreturn]] void ReportIrrigationFormatError(int entry_number, std::string_view reason = "") {
  Fail(ExitCode::kBadIrrigationTable,
       "{}irrigation description for irrigation type {} is wrong \n"
       "there are 2 possibilities:\n"
       "1.: \"starting from MM DD with XX mm to MM DD with YY mm every ZZ day\"\n"
       "2.: \"starting from MM DD with XX mm AA times every ZZ days\"\n"
       " where MM and DD are Month and day, XX is the first irrigation amount \n"
       " per irrigation event in mm/day, ZZ is the time step (e.g. every 4 days..),\n"
       " YY is the last irrigation amount in mm/day (it is linearly interpolated)\n"
       " and AA is a repeat counter (only in the secound format).\n"
       " The model recognises both formats by the different formats by analysing the\n"
       " key-words \"starting from\", \"to\" and \"times\"\n"
       " note: there may be defined multiple irrigation schemes in one row,\n"
       " but they have to be of the same type (1. or 2.) \n"
       " and they have to be seperated by a semicolon (;)\n",
       reason, entry_number);
}

int YearLength(const Calendar& calendar) { return calendar.DayOfYear({.month = 12, .day = 31}); }

/// The event `days` after the first of January (or before it), in whichever year that is.
IrrigationEvent EventAfter(std::int64_t days, double amount, const Calendar& calendar) {
  const int year = YearLength(calendar);
  // Adding a year between the two remainders keeps negative days in range as well: in a year of
  // 365 days, 370 gives 5 and so day 6, while -1 gives 364 and so day 365, the last of December.
  IrrigationEvent event{1, (days % year + year) % year + 1, amount};
  // Stops in December at the latest, because the day is at most the length of the year.
  while (event.day > calendar.DaysInMonth(event.month)) {
    event.day -= calendar.DaysInMonth(event.month++);
  }
  return event;
}

/// Events at equal intervals, whose amounts change linearly.
struct Series {
  int start = 0;  // days after the first of January
  int interval = 0;
  int count = 0;
  double first_amount = 0;
  double last_amount = 0;
};

/// Reads one description from key word to key word.
class DescriptionReader {
 public:
  DescriptionReader(std::string_view text, int entry_number, const Calendar& calendar)
      : scanner_(text), entry_number_(entry_number), calendar_(calendar) {}

  Series Read() {
    Series series;
    const Date start = DateAfter("starting from");
    start_month_ = start.month;
    series.start = start.day_of_year;
    // Both amounts start out equal, so the form with "times", which names no last amount, keeps a
    // constant one.
    series.first_amount = series.last_amount = Require(After("with").Double());
    // Tested before "times", so a description whose rest contains both key words is read as the
    // first form.
    if (Contains(scanner_.rest(), "to")) {
      const Date end = DateAfter("to");
      int days = end.day_of_year - series.start;
      // From 12 20 to 1 10 in a year of 365 days: 9 - 353 = -344, and adding 365 gives 21 days.
      if (end.month < start_month_) days += YearLength(calendar_);
      series.last_amount = Require(After("with").Double());
      series.interval = Interval();
      Check(series.interval > 0);  // else the series would never pass its end
      // The start counts as an event too: 30 days at an interval of 10 give 30 / 10 + 1 = 4
      // events, and so do 35 days, since the division drops the remainder.
      series.count = days < 0 ? 1 : days / series.interval + 1;
    } else if (Contains(scanner_.rest(), "times")) {
      // A repeat count of 0 or less still gives one event.
      series.count = std::max(1, Require(After("mm").Int()));
      Check(series.count <= kMostRepeats);
      series.interval = Interval();
    } else {
      ReportIrrigationFormatError(entry_number_,
                                  "none of the keywords \"to\" or \"times\" could be found!\n");
    }
    return series;
  }

 private:
  void Check(bool good) const {
    if (!good) ReportIrrigationFormatError(entry_number_);
  }

  template <typename Value>
  Value Require(std::optional<Value> value) const {
    // Does not return on a missing value, so the dereference below has one.
    Check(value.has_value());
    return *value;
  }

  Scanner& After(std::string_view key) {
    Check(scanner_.SkipPast(key));
    return scanner_;
  }

  struct Date {
    int month;
    int day_of_year;  // days after the first of January
  };

  /// Month and day, each brought into its range.
  Date DateAfter(std::string_view key) {
    const auto month =
        static_cast<int>(std::clamp<std::int64_t>(Require(After(key).Int64()), 1, 12));
    // The month must be settled first, because it sets the upper limit of the day: 4 31 becomes 4
    // 30.
    const auto day = static_cast<int>(
        std::clamp<std::int64_t>(Require(scanner_.Int64()), 1, calendar_.DaysInMonth(month)));
    return {month, calendar_.DayOfYear({.month = month, .day = day}) - 1};
  }

  int Interval() { return Require(After("every").Int()); }

  Scanner scanner_;
  int entry_number_;
  Calendar calendar_;
  int start_month_ = 1;
};

}  // namespace

std::vector<IrrigationEvent> DescribedEvents(std::string_view line, int entry_number,
                                             const Calendar& calendar) {
  std::vector<IrrigationEvent> events;
  // The first piece is read in any case, so a line without a description is an error, while text
  // after a semicolon is ignored unless "starting from" occurs in it.
  do {
    const std::string_view text = line.substr(0, line.find(';'));
    // Removes the piece with its semicolon; the minimum covers the last piece, which has none.
    line.remove_prefix(std::min(text.size() + 1, line.size()));
    const Series series = DescriptionReader(text, entry_number, calendar).Read();
    for (int index = 0; index < series.count; ++index) {
      const double amount =
          Interpolate(0, series.first_amount, series.count - 1, series.last_amount, index);
      // Multiplied in 64 bits, since a large interval times the index could overflow an int.
      events.push_back(
          EventAfter(series.start + std::int64_t{series.interval} * index, amount, calendar));
    }
  } while (Contains(line, "starting from"));
  return events;
}

}  // namespace zoravi
