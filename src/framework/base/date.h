#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "framework/base/numbers.h"

namespace zoravi {

inline constexpr int kMinutesPerDay = 1440;

/// The date of a time step as the weather records give it; the hour runs from 0 to 24.
struct ModelDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;

  bool operator==(const ModelDate&) const = default;
};

/// "18.3.2001, 12. h": a date as messages about records and series give it.
inline std::string DateText(const ModelDate& date) {
  return fmt::format("{}.{}.{}, {}. h", date.day, date.month, date.year, date.hour);
}

/// "18.3.2001 12. h": a date as the progress lines and the place of a refused value give it.
inline std::string DateHourText(const ModelDate& date) {
  return fmt::format("{}.{}.{} {}. h", date.day, date.month, date.year, date.hour);
}

/// Orders dates. Every month counts 31 days, so a difference is no number of hours.
constexpr std::int64_t TimeIndex(const ModelDate& date) {
  return date.year * std::int64_t{12 * 31 * 24} + date.month * std::int64_t{31 * 24} +
         date.day * std::int64_t{24} + date.hour;
}

constexpr bool IsSameDay(const ModelDate& a, const ModelDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

/// Years up to 999 count from 1900.
constexpr int FullYear(int year) { return year <= 999 ? year + 1900 : year; }

/// Month lengths. The processes use the default, with 28 days for February in every year, so that
/// data without leap days work.
class Calendar {
 public:
  constexpr Calendar() = default;

  /// The Gregorian month lengths of a year.
  static constexpr Calendar OfYear(int year) {
    Calendar calendar;
    if ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) calendar.february_ = 29;
    return calendar;
  }

  /// 0 for a month outside 1 to 12.
  constexpr int DaysInMonth(int month) const {
    if (month < 1 || month > 12) return 0;
    if (month == 2) return february_;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
  }

  constexpr int DayOfYear(const ModelDate& date) const {
    int day = date.day;
    for (int month = 1; month < date.month && month <= 12; ++month) day += DaysInMonth(month);
    return day;
  }

 private:
  int february_ = 28;
};

/// The period of a run, and where its steps lie in the day.
struct ModelTime {
  ModelDate start;
  ModelDate end;  // moves when the operator or the end of the data stops the run early
  // The month lengths of the configuration, with the February of the end year as it was read: a
  // moved end leaves them alone.
  Calendar calendar{};
  float min_to_int_end = 0;  // minutes from the hour of a record to the end of its step

  float ShiftHours() const { return min_to_int_end / 60; }
  /// The whole hour at which the step of `date` ends.
  int EndHour(const ModelDate& date) const { return date.hour + TruncateToInt(ShiftHours()); }
  bool EndsDay(const ModelDate& date) const { return EndHour(date) == 24; }
  bool EndsRun(const ModelDate& date) const { return TimeIndex(date) >= TimeIndex(end); }
};

}  // namespace zoravi
