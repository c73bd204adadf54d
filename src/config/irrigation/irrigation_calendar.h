#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/base/date.h"

namespace zoravi {

struct IrrigationEvent {
  std::int64_t month = 0;
  std::int64_t day = 0;
  double amount = 0;  // mm per day
};

/// The events of a line of descriptions, separated by semicolons, in either of two forms:
///
///     starting from 5 1 with 10 mm to 5 31 with 20 mm every 10 days
///     starting from 2 25 with 5 mm 3 times every 5 days
///
/// A series may run over the turn of the year: an end in an earlier month than the start lies in
/// the next year, and one that lies before the start in its month ends the series after its first
/// event. Events `every` days apart may lie months apart, and those of the second form on one day.
/// `entry_number` is for the error message.
std::vector<IrrigationEvent> DescribedEvents(std::string_view line, int entry_number,
                                             const Calendar& calendar);

}  // namespace zoravi
