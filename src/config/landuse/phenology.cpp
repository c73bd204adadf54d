/*
 * Carries the warmth and cold of each day into the state of a cell, from which its fixpoint days
 * follow. SetPhenologyStartLimit prepares a land use and must come before StartPhenology, which
 * reads its limit day and may clear its forcing_only flag. AdvancePhenology then moves a cell on
 * by one day and picks the rule by the method. A PhenologyState holds references, so passing it by
 * value still changes the caller's grids.
 */
#include "config/landuse/phenology.h"

#include <algorithm>
#include <cmath>

#include "config/landuse/season.h"

namespace zoravi {
namespace {

void AddForcing(const PhenologyParameters& phenology, const PhenologyDay& today, double rate,
                float& sum) {
  // A factor of 0 or below means no scaling; it does not stop the forcing.
  if (phenology.stress_factor > 0) rate *= phenology.stress_factor;
  sum = static_cast<float>(sum + rate * today.moisture_factor);
}

/// When a land use begins to answer to warmth, and how much it needs.
struct ForcingRule {
  int first_day;
  float base_temperature;
  float threshold;
};

void ForceTowardsStart(const PhenologyParameters& phenology, const ForcingRule& rule,
                       const PhenologyDay& today, const PhenologyState& state) {
  // Once a start is known, the sum stands still until the reset day.
  if (state.start_day < 0 && today.day >= rule.first_day) {
    AddForcing(phenology, today, ForcingRate(today.temperature, rule.base_temperature),
               state.forcing_sum);
    if (state.forcing_sum > rule.threshold) state.start_day = static_cast<float>(today.day);
  }
  // Tested last, so a start that is reached on the reset day itself is cleared again.
  if (today.day == phenology.jd_reset_t_start) {
    state.forcing_sum = 0;
    state.start_day = -1;
  }
}

void Chill(const PhenologyParameters& phenology, const PhenologyDay& today,
           const PhenologyState& state) {
  // The cold season spans the turn of the year: with 300 and 60 it takes in day 300 and later, and
  // days 1 to 59.
  if (today.day >= phenology.dp2_t0_dorm || today.day < phenology.dp2_t1_dorm) {
    state.chilling_sum += ChillingRate(phenology, today.temperature);
  }
  const int tomorrow = today.day + 1;
  // Both are set a day ahead and after this day's chilling, so that the sum is 0 when the cold
  // season opens and the threshold is ready when forcing begins on dp2_t1_dorm.
  if (tomorrow == phenology.dp2_t0_dorm) state.chilling_sum = 0;
  if (tomorrow == phenology.dp2_t1_dorm) {
    state.forcing_threshold =
        phenology.dp2_par_a * std::exp(phenology.dp2_par_b * state.chilling_sum);
  }
}

void BeginDegreeDayYear(const LanduseTableEntry& entry, const PhenologyState& state) {
  state.forcing_sum = state.start_times[0] = 0;
  for (int index = 1; index <= entry.FixpointCount(); ++index) {
    const Fixpoint& fixpoint = entry.fixpoints[index];
    // Fixpoints without a threshold keep their fixed day; the others wait at -1 for the
    // degree-days.
    const bool known = fixpoint.forcing_threshold < 0 || fixpoint.day <= 1;
    state.start_times[index] = known ? static_cast<float>(fixpoint.day) : -1;
  }
}

/// A fixpoint is reached when the degree-days come to its threshold, and on its day at the latest.
void AddDegreeDays(const LanduseTableEntry& entry, const PhenologyDay& today,
                   const PhenologyState& state) {
  AddForcing(entry.phenology, today, std::max(0.F, today.temperature - entry.phenology.dp1_t_bf),
             state.forcing_sum);

  float* const times = state.start_times;
  for (int index = 1; index <= entry.FixpointCount(); ++index) {
    // The loop skips what has passed and stops at the first fixpoint left, so one call reaches at
    // most one. With day 120 and threshold 100, a sum of 100 on day 105 sets day 105; a sum still
    // below 100 on day 120 sets day 120.
    if (times[index] > 0 && times[index] < static_cast<float>(today.day)) continue;
    const Fixpoint& next = entry.fixpoints[index];
    const auto reach_on = [&](int day) {
      times[index] = static_cast<float>(day);
      times[0] = next.forcing_threshold;
    };
    if (next.day <= today.day && next.forcing_threshold > 0) reach_on(next.day);
    if (times[index] < 0 && state.forcing_sum >= next.forcing_threshold) reach_on(today.day);
    break;
  }
  // The reset follows the adding, so the warmth of day 1 is dropped and the sum grows from day 2.
  if (today.day == 1) BeginDegreeDayYear(entry, state);
}

}  // namespace

double ForcingRate(float temperature, float base_temperature) {
  const double excess = static_cast<double>(temperature) - base_temperature;
  // The curve reaches half its height, 14.2, at an excess of 18.4. It does not begin at 0: just
  // above the base temperature the rate is already about 0.9.
  return excess > 0 ? 28.4 / (1 + std::exp(-0.185 * (excess - 18.4))) : 0;
}

float ChillingRate(const PhenologyParameters& phenology, float temperature) {
  if (temperature <= phenology.dp2_offset_1 || temperature >= phenology.dp2_offset_2) return 0;
  // On the warm side both differences are negative and the quotient stays positive. With offsets
  // -4 and 10 and the peak at 4, 1 °C gives 5/8 and 7 °C gives -3/-6 = 0.5.
  const float foot =
      temperature <= phenology.dp2_t_bc ? phenology.dp2_offset_1 : phenology.dp2_offset_2;
  return (temperature - foot) / (phenology.dp2_t_bc - foot);
}

void SetPhenologyStartLimit(LanduseTableEntry& entry, const ModelDate& start) {
  if (!entry.HasPhenologicalStart()) return;
  entry.forcing_only = true;
  const int latest = entry.phenology.max_start_jd_for_dp1;
  if (JulianDayOfDate(start) > latest) {
    const double unfolding = entry.fixpoints[entry.phenology.t_start_index + 1].day;  // days
    // The fixpoint after the start counts its day from the start. With a latest day of 150 and 20
    // days to that fixpoint, the limit is 130, which puts the fixpoint on day 150.
    entry.start_limit_day = TruncateToInt(latest - unfolding);
  }
}

void StartPhenology(LanduseTableEntry& entry, PhenologyState state) {
  // Must be tested before the next line replaces a negative sum by 0. The flag belongs to the land
  // use, so one cell with a given sum clears it for all its cells.
  if (state.chilling_sum >= 0) entry.forcing_only = false;
  if (state.chilling_sum < 0) state.chilling_sum = 0;
  if (state.forcing_sum < 0) state.forcing_sum = 0;
  if (state.start_day < 0) state.start_day = static_cast<float>(entry.start_limit_day);
  if (state.forcing_threshold < 0) state.forcing_threshold = entry.phenology.f_star;
}

void SetStartTimes(const LanduseTableEntry& entry, int day, float elevation, float* start_times) {
  start_times[0] = 0;
  for (int index = 1; index <= entry.FixpointCount(); ++index) {
    const Fixpoint& fixpoint = entry.fixpoints[index];
    start_times[index] = static_cast<float>(ShiftedDay(fixpoint, elevation));
    if (entry.method != LanduseMethod::kDegreeDays || fixpoint.forcing_threshold < 0) continue;
    if (day < fixpoint.day) {
      start_times[index] = -1;
    } else if (fixpoint.forcing_threshold > 0) {
      // Later fixpoints overwrite this, so place 0 ends with the threshold of the last one already
      // reached, where the current interval begins.
      start_times[0] = fixpoint.forcing_threshold;
    }
  }
}

void AdvancePhenology(const LanduseTableEntry& entry, const PhenologyDay& today,
                      PhenologyState state) {
  const PhenologyParameters& p = entry.phenology;
  if (entry.method == LanduseMethod::kDegreeDays) {
    AddDegreeDays(entry, today, state);
  } else if (entry.method == LanduseMethod::kChillingAndForcing && !entry.forcing_only) {
    // Forcing goes first and is tested against the threshold as it stood before this day's
    // chilling.
    ForceTowardsStart(p, {p.dp2_t1_dorm, p.dp2_t_bf, state.forcing_threshold}, today, state);
    Chill(p, today, state);
  } else if (entry.HasPhenologicalStart()) {
    ForceTowardsStart(p, {p.dp1_t1_dorm, p.dp1_t_bf, p.f_star}, today, state);
  }
}

}  // namespace zoravi
