#include "soil/soil_parameters.h"

#include <cmath>
#include <limits>

#include "framework/base/numbers.h"

namespace zoravi {
namespace {

/// The unit of a row in the control file.
enum class Unit { kAsUsed, kMetres, kHours, kHoursAsRetention, kPerHour, kHourlyThreshold };

struct Row {
  std::string_view name;
  float SoilParameters::*field;
  Unit unit = Unit::kAsUsed;
  // The deficits of the cells grow with the start share and the recession parameter. The statistics
  // of a grid of them square their weighted sum in a float, which holds no more than 1.8e19: these
  // bounds keep a deficit grid of up to 1e8 cells below that, as stored grids are kept below 1e10.
  float largest = std::numeric_limits<float>::max();
};

constexpr Row kRows[] = {
    {"m", &SoilParameters::recession, Unit::kMetres, 1e7},
    {"Tkorr", &SoilParameters::transmissivity},
    {"Kkorr", &SoilParameters::conductivity_scale},
    {"k_ELS_QD", &SoilParameters::direct_runoff_minutes, Unit::kHours},
    {"SHmax", &SoilParameters::interflow_capacity},
    {"k_ELS_QI", &SoilParameters::interflow_retention, Unit::kHoursAsRetention},
    {"k_ELS_QBB", &SoilParameters::delayed_minutes, Unit::kHours},
    {"alpha", &SoilParameters::leakage, Unit::kPerHour},
    {"QBBini", &SoilParameters::start_delayed_baseflow},
    {"SUZini", &SoilParameters::start_interflow_store},
    {"SDini", &SoilParameters::start_deficit_share, Unit::kAsUsed, kLargestInputValue},
    {"Pgrenz", &SoilParameters::bypass_threshold, Unit::kHourlyThreshold},
    {"Rrueck", &SoilParameters::return_share},
    {"QDsnow", &SoilParameters::snow_runoff_share},
};

double RecessionMinutes(double hours) { return hours >= 0.001 ? hours * 60 : 60; }

double Convert(double value, Unit unit, double step_minutes) {
  switch (unit) {
    case Unit::kAsUsed:
      break;
    case Unit::kMetres:
      return value * 1000;
    case Unit::kHours:
      return RecessionMinutes(value);
    case Unit::kHoursAsRetention:
      return std::exp(-step_minutes / RecessionMinutes(value));
    case Unit::kPerHour:
      return value * step_minutes / 60;
    case Unit::kHourlyThreshold:
      // Rain does not keep its hourly intensity over a longer step.
      return value * std::pow(step_minutes / 60, 0.6);
  }
  return value;
}

[[noreturn]] void FailWithHelp(const SectionReader& section, std::string_view fault) {
  Fail(ExitCode::kBadParameter,
       "\n-----------------error------------\n{}{}"
       "\npossible error by using the same parameters\nfor groups of subbasins:\n"
       "at least the first AND the last subbasin code have\n"
       "to be specified with all their parameters like this:\n"
       "(if the smallest code is 1 and the largest code is 8)\n"
       "1\t8\n3\t3\n8\t8\n14\t14\n0.4\t0.4\n0.01\t0.01\n0.1\t0.1\n..\t..\n"
       "Then, to all subcatchments with zone-codes ranging from 1 to 7 the \n"
       "parameters of subbasin 1 will be assigned!\n",
       fault, section.owner());
}

/// Reads the code row, which ends with the largest code, and tells which subbasins have a column.
/// The first column always starts at the first subbasin, whichever code heads it.
std::vector<bool> ReadColumns(SectionReader& section, const ZoneList& subbasins,
                              std::string_view control_path) {
  std::vector<bool> has_column(subbasins.size());
  int previous = 0;
  int last_code = 0;
  do {
    const std::optional<int> code = section.Int();
    if (!code) FailWithHelp(section, fmt::format("error reading code[{}] for ", last_code));
    const std::optional<int> index = subbasins.IndexOf(*code);
    if (!index) {
      FailWithHelp(section, fmt::format("error! there is no code {} (from {}) for a subbasin in ",
                                        *code, control_path));
    }
    has_column[has_column.front() ? *index : 0] = true;
    for (int skipped = previous + 1; skipped < *index; ++skipped) has_column[skipped] = false;
    previous = *index;
    last_code = *code;
  } while (previous != subbasins.size() - 1);
  section.RestOfLine();
  return has_column;
}

float ReadValue(SectionReader& section, const Row& row, int code, float step_minutes) {
  const std::optional<float> value = section.Float();
  if (!value) FailWithHelp(section, fmt::format("error reading {}[{}] for ", row.name, code));
  if (row.field == &SoilParameters::recession && *value <= 0) {
    Fail(ExitCode::kBadSoilParameter, "recession parameter m for subbasin {} is negative! ({:g})\n",
         code, *value);
  }
  const auto refuse = [&](std::string_view expected) {
    section.Refuse(fmt::format("{} {:g} for subbasin {}", row.name, *value, code), expected,
                   ExitCode::kBadSoilParameter);
  };
  // The baseflow at saturation scales with the logarithm of Tkorr: 0 gives none, below 0 NaN.
  if (row.field == &SoilParameters::transmissivity && *value < 0) refuse("a value of 0 or more");
  if (std::abs(*value) > row.largest) refuse(fmt::format("a value of at most {:g}", row.largest));
  const double converted = Convert(*value, row.unit, step_minutes);
  if (std::abs(converted) > std::numeric_limits<float>::max()) refuse("a smaller value");
  return static_cast<float>(converted);
}

}  // namespace

std::vector<SoilParameters> ReadSoilParameters(SectionReader& section, const ZoneList& subbasins,
                                               float step_minutes, std::string_view control_path) {
  const std::vector<bool> has_column = ReadColumns(section, subbasins, control_path);
  std::vector<SoilParameters> table(subbasins.size());
  for (const Row& row : kRows) {
    float value = 0;
    for (int index = 0; index < subbasins.size(); ++index) {
      if (has_column[index]) value = ReadValue(section, row, subbasins[index].code, step_minutes);
      table[index].*row.field = value;
    }
    section.RestOfLine();
  }
  return table;
}

}  // namespace zoravi
