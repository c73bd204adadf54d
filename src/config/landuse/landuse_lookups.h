#pragma once

#include "config/landuse/season.h"

// Single values of a land use. Whoever needs several for one day and site asks a Season.

namespace zoravi {

/// Any parameter on a day of the year, such as &Fixpoint::sr_stem_diameter.
float GetParameterAtJulianDay(const LanduseTableEntry& entry, LanduseParameter parameter, int day,
                              const GrowingSite& site);
/// The same on a date, which the monthly resistances of a one-line row need.
float GetParameterAtDate(const LanduseTableEntry& entry, LanduseParameter parameter,
                         const ModelDate& date, const GrowingSite& site);

/// See Season::VegetationStart.
int IsVegetationStartDayAtDate(const LanduseTableEntry& entry, const ModelDate& date,
                               const GrowingSite& site);
int IsVegetationStopDayAtDate(const LanduseTableEntry& entry, const ModelDate& date,
                              const GrowingSite& site);

// The values of one fixpoint. Without such a fixpoint the day and the threshold are -1, and the
// delay is 0.
int GetJulDay(const LanduseTableEntry& entry, int index);
float GetAltDep(const LanduseTableEntry& entry, int index);
float GetForcingThreshold(const LanduseTableEntry& entry, int index);

}  // namespace zoravi
