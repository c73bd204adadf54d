/*
 * Reads the routing settings from the control file, value by value in the order in which they
 * stand there. Each helper leaves the reader where the next one has to begin, so the order of the
 * calls is part of the file format. Values out of range end the run here, before tables are sized
 * by them.
 */
#include "routing/routing_settings.h"

namespace zoravi {
namespace {

constexpr int kMostIntervals = 100'000;
// FlowTable holds this many floats for each subbasin, which at the limit makes 40,000 bytes
// apiece.
constexpr int kMostSubintervals = 10'000;

TableLayout ReadTableLayout(SectionReader& section) {
  const std::optional<float> q_min = section.Float();
  const std::optional<float> q_max = section.Float();
  const std::optional<float> intervals = section.Float();
  const std::optional<int> subintervals = section.Int();
  if (!q_min || !q_max || !intervals || !subintervals) {
    Fail(ExitCode::kControlFile,
         "values for min/max specific discharge and/or discharge and time interval splitting   \n"
         "not found in control file\n");
  }
  section.RestOfLine();

  if (*q_min <= 0) section.Refuse(*q_min, "a minimum specific discharge above 0");
  if (*q_max <= *q_min) {
    section.Refuse(*q_max, fmt::format("a maximum specific discharge above {}", *q_min));
  }
  if (*intervals < 1 || *intervals > kMostIntervals) {
    section.Refuse(*intervals, fmt::format("1 to {} table intervals", kMostIntervals));
  }
  if (*subintervals < 1 || *subintervals > kMostSubintervals) {
    section.Refuse(*subintervals, fmt::format("1 to {} sub-intervals", kMostSubintervals));
  }
  return {*q_min, *q_max, *intervals, *subintervals};
}

int ReadGaugeNumber(SectionReader& section, std::string_view what) {
  if (const std::optional<int> number = section.Int()) return *number;
  Fail(ExitCode::kControlFile, "error reading a {} for column indexing in routing model\n", what);
}

std::vector<int> ReadObservedColumns(SectionReader& section, const ZoneList& subbasins) {
  // Subbasins that are not listed keep 0, which means no gauge. For the subbasins 10, 20, 30 the
  // pairs "10 3" and "20 1" give {3, 1, 0}. If a code is repeated, its last column holds. Column
  // numbers are not checked here, but against the file when it is opened.
  std::vector<int> columns(subbasins.size());
  const int count = section.ReadInt("number column descriptors for");
  for (int gauge = 0; gauge < count; ++gauge) {
    const int code = ReadGaugeNumber(section, "subbasin index");
    const int column = ReadGaugeNumber(section, "column number");
    const std::optional<int> subbasin = subbasins.IndexOf(code);
    if (!subbasin) section.Refuse(code, "the code of a subbasin", ExitCode::kUnknownSubbasin);
    columns[*subbasin] = column;
  }
  // With a count of 0 no pairs are read, and no further line is skipped.
  if (count > 0) section.RestOfLine();
  return columns;
}

}  // namespace

RoutingSettings ReadRoutingSettings(SectionReader& section, const ZoneList& subbasins) {
  // Braces evaluate their initializers from left to right, so the fields are read in the order
  // written here. Moving one would assign the wrong lines to the settings.
  return {
      .tables = ReadTableLayout(section),
      .statistic = ReadStatisticSettings(section, "name of the Qstatfiles for "),
      .observed_file = section.ReadWord("name of spec.discharge files for "),
      .observed_columns = ReadObservedColumns(section, subbasins),
      .unscored_steps = section.ReadInt("Zeitoffset fuer Beginn der R-square-Berechnung fuer ")};
}

DischargeUnit ReadDischargeUnit(const ControlFile& control, std::string_view module) {
  SectionReader section = control.Section("output_interval", module);
  section.RestOfLine();
  section.RestOfLine();
  // A missing value gives millimetres. Other numbers are kept as they are, and Routing records
  // them in mm too.
  return static_cast<DischargeUnit>(section.Int().value_or(0));
}

}  // namespace zoravi
