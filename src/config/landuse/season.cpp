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
int FixpointDay(const LanduseTableEntry& entry, int index, const GrowingSite& site) {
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

void Season::Weigh(int next, double x0, double x1, double x) {
  next_ = &entry_.fixpoints[next];
  if (x1 == x0) return;
  next_weight_ = (x - x0) / (x1 - x0);
  last_weight_ = (x1 - x) / (x1 - x0);
}

// The interval ends at the first fixpoint that is still to come or not yet known. The search goes
// on behind it only to check the later days.
void Season::FindFixpointInterval(const GrowingSite& site) {
  int last_day = entry_.fixpoints[0].day;
  for (int index = 1; index <= entry_.FixpointCount(); ++index) {
    const int day = FixpointDay(entry_, index, site);
    if (mark_ != 0) continue;
    if (day >= day_ || day < 0) {
      mark_ = index;
      mark_day_ = day;
    } else {
      last_day = day;
    }
  }
  if (mark_ == 0) {  // on the way to the first fixpoint of the next year
    day_ -= kFixpointYear;
    last_day = entry_.fixpoints[0].day;
    mark_ = 1;
    mark_day_ = FixpointDay(entry_, 1, site);
  }
  const bool dormant = mark_ == entry_.phenology.t_start_index;  // nothing changes before the start
  Weigh(mark_, last_day, dormant ? last_day : mark_day_, day_);
}

// The last interval goes on beyond its fixpoint.
void Season::FindStartTimeInterval(const GrowingSite& site) {
  const float* const times = site.start_times;
  const auto today = static_cast<float>(day_);
  int next = 1;
  while (next < entry_.FixpointCount() && times[next] > 0 && today >= times[next]) ++next;
  mark_ = next - 1;
  mark_day_ = WholePart(times[mark_]);

  const float threshold = entry_.fixpoints[next].forcing_threshold;
  if (threshold > 0) {
    Weigh(next, times[0], threshold, site.forcing_sum);
  } else {
    Weigh(next, times[next - 1], times[next], day_);
  }
}

}  // namespace zoravi
