#pragma once

#include <array>
#include <cstdint>

#include "config/tables/landuse_entry.h"
#include "framework/base/date.h"
#include "framework/base/numbers.h"

// The parameters of a land use on a day of the year: straight lines between its fixpoints, whose
// days move with the elevation or with the phenology of the cell.

namespace zoravi {

/// The day of the year, leap days counted. A date beyond day 366 ends the run.
int JulianDayOfDate(const ModelDate& date);

/// Interpolates between values that hold on the 15th of each month.
float MonthlyValue(const std::array<float, 12>& values, const ModelDate& date);

/// What the fixpoint days of a land use depend on in one cell and layer.
struct GrowingSite {
  float elevation = kFixpointElevation;  // m
  int start_day = -1;                    // the phenological start; -1 until it is known
  // Of LanduseMethod::kDegreeDays. Place 0 of `start_times` holds the forcing sum at which the
  // current interval began, place i the day of fixpoint i, or -1 until it is reached.
  float forcing_sum = 0;  // K d
  const float* start_times = nullptr;
};

/// The day of a fixpoint at an elevation (m).
inline std::int64_t ShiftedDay(const Fixpoint& fixpoint, float elevation) {
  return std::int64_t{fixpoint.day} +
         TruncateToInt(fixpoint.alt_dep * (elevation - kFixpointElevation));
}

/// Where a day lies among the fixpoints of a land use at a site. It is found once, and then gives
/// all parameters. A fixpoint that the site moves out of the year ends the run.
class Season {
 public:
  /// `entry` must outlive the season.
  Season(const LanduseTableEntry& entry, int day, const GrowingSite& site)
      : entry_(entry), day_(day) {
    if (entry.method == LanduseMethod::kDegreeDays && site.start_times != nullptr) {
      FindStartTimeInterval(site);
    } else {
      FindFixpointInterval(site);
    }
  }

  float Value(LanduseParameter parameter) const {
    return static_cast<float>(
        Interpolate(from_, next_[-1].*parameter, to_, next_[0].*parameter, at_));
  }
  /// In s/m; `date` is that of the season's day.
  float CanopyResistance(const ModelDate& date) const {
    return entry_.method == LanduseMethod::kMonthly ? MonthlyValue(entry_.monthly_rsc, date)
                                                    : Value(&Fixpoint::rsc);
  }

  /// The day when the vegetation period starts on it, else -1; 0 for a land use without one. Every
  /// fixpoint inside the period counts as a start, so that a run which begins there takes it up.
  int VegetationStart() const {
    const int start = entry_.vegetation_start_fixpoint;
    const int stop = entry_.vegetation_stop_fixpoint;
    if (start == 0) return 0;
    const bool inside = mark_ >= start && (mark_ < stop || stop < start);
    return inside && day_ >= mark_day_ && mark_day_ > 0 ? day_ : -1;
  }
  /// The same for its last day. At a fixpoint that the phenology reaches (each one told by start
  /// times, and the phenological start) it holds on every day from that fixpoint to the next: the
  /// fixpoint bears the day by which the phenology went, which with daily steps is the day before.
  int VegetationStop() const {
    const int stop = entry_.vegetation_stop_fixpoint;
    if (stop == 0) return 0;
    return mark_ == stop && (reached_ || day_ == mark_day_) ? day_ : -1;
  }
  /// Whether the stop test holds beyond the day of the stop fixpoint, so that it must wait for
  /// the start of the period.
  bool StopTestLasts() const { return reached_; }

 private:
  void FindFixpointInterval(const GrowingSite& site);
  void FindStartTimeInterval(const GrowingSite& site);
  /// Places `x` between the fixpoint before `next`, at `x0`, and `next`, at `x1`.
  void Place(int next, double x0, double x1, double x);

  const LanduseTableEntry& entry_;
  int day_;  // after the last fixpoint: counted back from the end of the year

  // Each value is interpolated on its own, the same way at every place, so that it rounds alike.
  const Fixpoint* next_ = nullptr;
  double from_ = 0;  // where the fixpoint before `next_` lies: a day, or a sum of forcing
  double to_ = 0;    // where `next_` lies; equal to `from_` when the value holds
  double at_ = 0;

  // The fixpoint by which the vegetation period is told, and its day at the site.
  int mark_ = 0;
  int mark_day_ = 0;
  bool reached_ = false;  // the phenology has reached the mark, which holds until the next fixpoint
};

}  // namespace zoravi
