/*
 * Reads the general sections of the control file into the run context: output, site, weather
 * variables and model time. Each reader takes its values in the order in which they stand in the
 * section, so the order of the calls is the file format. Required values go through the Read
 * functions with a label, optional ones fall back to 0.
 */
#include "config/run_sections.h"

#include <algorithm>
#include <array>
#include <functional>

namespace zoravi {
namespace {

/// Only the first line is required.
void ReadOutputInterval(SectionReader section, RunContext& run) {
  run.report_interval = section.ReadInt("output control");
  run.meteo_messages = section.Int().value_or(0) != 0;
  section.RestOfLine();
  section.Int();  // the discharge unit, which routing reads itself
  section.RestOfLine();
  // A missing or negative value becomes 0.
  run.time.min_to_int_end = std::max(0.F, section.Float().value_or(0));
}

std::vector<int> ReadOutputList(SectionReader section) {
  // The first code may stand on the line of the count.
  const std::optional<int> count = section.Int();
  // A count of 0 is valid and gives an empty list; only a missing count is an error.
  if (!count) section.ControlFileError("number of subbasins in output list");
  std::vector<int> codes;
  while (std::ssize(codes) < *count) codes.push_back(section.ReadInt("codes in output-list"));

  // Equal neighbours count as a fault too: 3, 5, 5 is refused just as 5, 3 is.
  if (std::adjacent_find(codes.begin(), codes.end(), std::greater_equal()) != codes.end()) {
    Fail(ExitCode::kOutputListOrder,
         "\nError in control file: order of subbasin codes in output_list!\n"
         "if output should be written for a specified set of subbasins,\n"
         "(specified by a statcode of 5 for averaging in time or 6 for summing in time)\n"
         "than the codes has to be arranged in ascendend order\n.look in [output_list]\n");
  }
  return codes;
}

Location ReadCoordinates(SectionReader section) {
  // Braced initialisers are evaluated from left to right, so the four numbers are read in this
  // order.
  return {.latitude = section.ReadFloat("geographic latitude"),
          .longitude = section.ReadFloat("geographic longitude"),
          .meridian = section.ReadFloat("reference meridian"),
          .time_shift = section.ReadFloat("time shift of data time to lokal time")};
}

std::vector<std::string> ReadMeteoNames(SectionReader section, int count) {
  std::vector<std::string> names;
  while (std::ssize(names) < count) {
    const std::optional<std::string_view> name = section.Word();
    if (!name) section.Refuse("the end of the file", fmt::format("{} names", count));
    names.emplace_back(*name);
    // One name per line: whatever follows the first word is skipped.
    section.RestOfLine();
  }
  return names;
}

// Takes the section by reference, so that the second call goes on behind the first date. The month
// is clamped here, but the day must wait until the calendar is known.
ModelDate ReadDate(SectionReader& section, const std::array<std::string_view, 4>& labels) {
  ModelDate date;
  date.hour = section.ReadInt(labels[0]);
  date.day = section.ReadInt(labels[1]);
  date.month = std::clamp(section.ReadInt(labels[2]), 1, 12);
  date.year = FullYear(section.ReadInt(labels[3]));
  return date;
}

}  // namespace

void ReadOutputAndMeteoSections(RunContext& run) {
  const auto section = [&](std::string_view name) {
    return run.control.Section(name, kConfigurationName);
  };
  ReadOutputInterval(section("output_interval"), run);
  run.output_list = ReadOutputList(section("output_list"));
  run.location = ReadCoordinates(section("coordinates"));
  // The count has a section of its own and must be read before the names, which it limits.
  const int count = section("meteo_data_count").ReadInt("number of meteorological variables");
  run.meteo_names = ReadMeteoNames(section("meteo_names"), count);
}

void ReadModelTime(RunContext& run) {
  SectionReader section = run.control.Section("model_time", kConfigurationName);
  run.time.start = ReadDate(section, {"starting hour in ", "starting day in ", "starting month in ",
                                      "starting year in "});
  run.time.end =
      ReadDate(section, {"end hour in ", "and day in ", "end month in ", "end year in "});

  // Both dates use the calendar of the end year, so both have to be read before either day is
  // clamped.
  run.time.calendar = Calendar::OfYear(run.time.end.year);
  for (ModelDate* date : {&run.time.start, &run.time.end}) {
    // A day beyond the month moves to its last day: 31 in month 4 becomes 30. DaysInMonth relies
    // on the month that ReadDate has clamped to 1 to 12.
    date->day = std::clamp(date->day, 1, run.time.calendar.DaysInMonth(date->month));
  }
}

bool ReadRadiationCorrectionFlag(const ControlFile& control) {
  // Any number but 0 switches the correction on; a section without a number leaves it off.
  return control.Section("radiation_correction", kConfigurationName).Int().value_or(0) != 0;
}

}  // namespace zoravi
