/*
 * Answers single questions about a land use, either through a Season built for the one call or
 * straight from a fixpoint, with dates turned into days of the year except where a monthly
 * resistance needs the date itself.
 */
#include "config/landuse/landuse_lookups.h"

namespace zoravi {
namespace {

// The upper bound is included: with a count of 4, the indices 0 to 4 are all fixpoints.
bool HasFixpoint(const LanduseTableEntry& entry, int index) {
  return index >= 0 && index <= entry.FixpointCount();
}

}  // namespace

float GetParameterAtJulianDay(const LanduseTableEntry& entry, LanduseParameter parameter, int day,
                              const GrowingSite& site) {
  return Season(entry, day, site).Value(parameter);
}

float GetParameterAtDate(const LanduseTableEntry& entry, LanduseParameter parameter,
                         const ModelDate& date, const GrowingSite& site) {
  if (entry.method == LanduseMethod::kMonthly) {
    if (parameter == &Fixpoint::rsc) return MonthlyValue(entry.monthly_rsc, date);
    if (parameter == &Fixpoint::rs_interception || parameter == &Fixpoint::rs_evaporation) {
      // These two have one value for the year, so twelve equal months give MonthlyValue the same
      // kind of input as monthly_rsc.
      std::array<float, 12> same_all_year;
      same_all_year.fill(entry.fixpoints.front().*parameter);
      return MonthlyValue(same_all_year, date);
    }
  }
  return GetParameterAtJulianDay(entry, parameter, JulianDayOfDate(date), site);
}

int IsVegetationStartDayAtDate(const LanduseTableEntry& entry, const ModelDate& date,
                               const GrowingSite& site) {
  return Season(entry, JulianDayOfDate(date), site).VegetationStart();
}

int IsVegetationStopDayAtDate(const LanduseTableEntry& entry, const ModelDate& date,
                              const GrowingSite& site) {
  return Season(entry, JulianDayOfDate(date), site).VegetationStop();
}

int GetJulDay(const LanduseTableEntry& entry, int index) {
  return HasFixpoint(entry, index) ? entry.fixpoints[index].day : -1;
}

float GetAltDep(const LanduseTableEntry& entry, int index) {
  return HasFixpoint(entry, index) ? entry.fixpoints[index].alt_dep : 0;
}

float GetForcingThreshold(const LanduseTableEntry& entry, int index) {
  // The method is tested too, so other methods give -1 even for an index that exists.
  const bool has_one = entry.method == LanduseMethod::kDegreeDays && HasFixpoint(entry, index);
  return has_one ? entry.fixpoints[index].forcing_threshold : -1;
}

}  // namespace zoravi
