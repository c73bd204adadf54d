/*
 * Reads the irrigation switch and, unless it is 0, the table of irrigation types, one entry after
 * another from the same section reader. The values of an entry are taken in a fixed order, and its
 * method number then decides whether a counted list of events follows, a line of descriptions, or
 * no calendar.
 */
#include "config/irrigation/irrigation_table.h"

#include <fmt/ostream.h>

#include <optional>

#include "config/run_sections.h"

namespace zoravi {
namespace {

constexpr ExitCode kBad = ExitCode::kBadIrrigationTable;

template <typename Value, typename Target>
bool Take(std::optional<Value> value, Target& target) {
  // Without a value the target keeps what it had, which lets a caller carry on with its default.
  if (value) target = *value;
  return value.has_value();
}

int ReadFirstValue(SectionReader& section, std::string_view expected) {
  const std::optional<int> value = section.Int();
  // The word at which the number could not be read goes into the message, or "nothing" if there is
  // none.
  if (!value) section.Refuse(section.Word().value_or("nothing"), expected, kBad);
  return *value;
}

std::vector<IrrigationEvent> ReadEventTable(Scanner& section, int number, std::ostream& out) {
  int count = 0;
  // An unreadable count is merely reported: it stays 0 and the entry gets no events. An unreadable
  // event further down is an error.
  if (!Take(section.Int(), count)) {
    fmt::print(out, "for irrigation code {}: tabcnt could not be read correctly\n", number);
  }
  std::vector<IrrigationEvent> events;
  for (int index = 0; index < count; ++index) {
    IrrigationEvent& event = events.emplace_back();
    if (!(Take(section.Int64(), event.month) && Take(section.Int64(), event.day) &&
          Take(section.Double(), event.amount))) {
      Fail(kBad,
           "for irrigation code {0} month[{1}] or day[{1}] or amount[{1}] could not be read\n",
           number, index + 1);
    }
  }
  return events;
}

IrrigationEntry ReadEntry(Scanner& section, int number, const Calendar& calendar,
                          std::ostream& out) {
  IrrigationEntry entry;
  int method = 0;
  // The chain reads from left to right and stops at the first value that fails, so its order must
  // match that of the table.
  if (!(Take(section.Int(), entry.code) && Take(section.Word(), entry.name) &&
        Take(section.Int(), method) && Take(section.Int(), entry.origin) &&
        Take(section.Double(), entry.psi_dry) && Take(section.Double(), entry.psi_wet))) {
    Fail(kBad,
         "for irrigation code {}: code, name, method, origin, psi_dry, psi_wet\n"
         "could not be read correctly\n",
         number);
  }
  entry.method = static_cast<IrrigationCalendarMethod>(method);
  if (entry.method == IrrigationCalendarMethod::kTable) {
    entry.events = ReadEventTable(section, number, out);
  } else if (entry.method == IrrigationCalendarMethod::kDescriptions) {
    entry.events = DescribedEvents(section.RestOfLine(), number, calendar);
  }
  return entry;
}

}  // namespace

IrrigationTable ReadIrrigationTable(const ControlFile& control, ModelVariant variant,
                                    const Calendar& calendar, std::ostream& out) {
  IrrigationTable table;
  if (variant == ModelVariant::kStandard) return table;
  SectionReader section = control.Section("irrigation", kConfigurationName);
  table.switch_value = ReadFirstValue(section, "0 (off) or 1 (on)");
  if (table.switch_value == 0) return table;

  section = control.Section("irrigation_table", kConfigurationName);
  const int count = ReadFirstValue(section, "the number of irrigation types");
  for (int index = 0; index < count; ++index) {
    // Messages name the entry by its position, counted from 1, because its code may be the very
    // value that could not be read.
    table.entries.push_back(ReadEntry(section, index + 1, calendar, out));
  }
  return table;
}

}  // namespace zoravi
