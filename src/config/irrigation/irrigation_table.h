#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "config/irrigation/irrigation_calendar.h"
#include "config/tables/parameter_tables.h"
#include "config/tables/table_section.h"
#include "framework/input/control_file.h"

namespace zoravi {

/// How an entry gives its calendar. Any other number gives none.
enum class IrrigationCalendarMethod { kTable = 1, kDescriptions = 2 };

struct IrrigationEntry {
  int code = 0;
  std::string name;
  IrrigationCalendarMethod method{};
  int origin = 0;      // of the water
  double psi_dry = 0;  // suction of the dry soil
  double psi_wet = 0;  // suction of the wet soil
  std::vector<IrrigationEvent> events;
};

struct IrrigationTable : ParameterTable<IrrigationEntry> {
  int switch_value = 0;  // 0: off
};

/// Reads [irrigation] and, if that switches it on, [irrigation_table]. The variant of
/// every run has no irrigation and reads neither.
IrrigationTable ReadIrrigationTable(const ControlFile& control, ModelVariant variant,
                                    const Calendar& calendar, std::ostream& out);

}  // namespace zoravi
