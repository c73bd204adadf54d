#include "config/landuse/season.h"

#include <string_view>

#include "framework/base/error.h"

namespace zoravi {
namespace {

[[noreturn]] void FailOnFixpointDay(std::string_view cause, std::int64_t day, int index) {
  Fail(ExitCode::kBadFixpointDay,
       "\n---ERROR--\n{} resulted in a Julian day of {} for fix point {} (JD should be between 1 "
       "and 366)\n",
       cause, day, index);
}

/// The day of a fixpoint at a site; -1 while it is not known.
inline int FixpointDay(const LanduseTableEntry& entry, int index, const GrowingSite& site) {
  const auto checked = [&](std::int64_t day, std::string_view cause) {
    if (day < -1 || day > kFixpointYear) FailOnFixpointDay(cause, day, index);
    return static_cast<int>(day);
  };
  const Fixpoint& fixpoint = entry.fixpoints[index];
  if (entry.method == LanduseMethod::kDegreeDays) return fixpoint.day;
  if (index == entry.phenology.t_start_index) {
    return checked(site.start_day, "dynamic phenology (method 1 or 2 at TStart)");
  }
  if (index - 1 == entry.phenology.t_start_index) {  // its day counts from the start
    return checked(std::int64_t{fixpoint.day} + site.start_day,
                   "dynamic phenology (method 1 or 2 after TStart)");
  }
  return checked(ShiftedDay(fixpoint, site.elevation), "altitude correction");
}

}  // namespace

int JulianDayOfDate(const ModelDate& date) {
  const int day = date.day > kFixpointYear ? date.day : Calendar::OfYear(date.year).DayOfYear(date);
  if (day < 0 || day > kFixpointYear) throw ModelError(ExitCode::kBadDayOfYear, "");
  return day;
}

float MonthlyValue(const std::array<float, 12>& values, const ModelDate& date) {
  constexpr int kNodeDay = 15;
  if (date.month < 1 || date.month > 12) throw ModelError(ExitCode::kBadMonth, "");

  const bool before_node = date.day < kNodeDay;
  const int month = before_node ? (date.month + 10) % 12 + 1 : date.month;  // of the last node
  const int length = Calendar::OfYear(date.year).DaysInMonth(month);
  return static_cast<float>(Interpolate(kNodeDay, values[month - 1], kNodeDay + length,
                                        values[month % 12], date.day + (before_node ? length : 0)));
}

void Season::Place(int next, double x0, double x1, double x) {
  next_ = &entry_.fixpoints[next];
  from_ = x0;
  to_ = x1;
  at_ = x;
}

// The interval ends at the first fixpoint that is still to come or not yet known. The search goes
// on behind it only to check the later days.
void Season::FindFixpointInterval(const GrowingSite& site) {
  const int count = entry_.FixpointCount();
  int last_day = entry_.fixpoints[0].day;
  int next = 1;
  int next_day = 0;
  for (; next <= count; ++next) {
    next_day = FixpointDay(entry_, next, site);
    if (next_day >= day_ || next_day < 0) break;
    last_day = next_day;
  }
  for (int later = next + 1; later <= count; ++later) FixpointDay(entry_, later, site);

  if (next > count) {  // on the way to the first fixpoint of the next year
    day_ -= kFixpointYear;
    last_day = entry_.fixpoints[0].day;
    next = 1;
    next_day = FixpointDay(entry_, 1, site);
  }
  mark_ = next;
  mark_day_ = next_day;
  const int t_start = entry_.phenology.t_start_index;
  if (t_start > 0 && next == t_start + 1 && day_ < next_day) {  // between the start and the next
    mark_ = t_start;
    mark_day_ = last_day;
  }
  reached_ = t_start > 0 && mark_ == t_start && mark_day_ > 0 && day_ >= mark_day_;
  const bool dormant = next == t_start;  // nothing changes before the start
  Place(next, last_day, dormant ? last_day : next_day, day_);
}

// The last interval goes on beyond its fixpoint.
void Season::FindStartTimeInterval(const GrowingSite& site) {
  const float* const times = site.start_times;
  const auto today = static_cast<float>(day_);
  int next = 1;
  while (next < entry_.FixpointCount() && times[next] > 0 && today >= times[next]) ++next;
  mark_ = next - 1;
  mark_day_ = TruncateToInt(times[mark_]);
  reached_ = true;

  const float threshold = entry_.fixpoints[next].forcing_threshold;
  if (threshold > 0) {
    Place(next, times[0], threshold, site.forcing_sum);
  } else {
    Place(next, times[next - 1], times[next], day_);
  }
}

}  // namespace zoravi
