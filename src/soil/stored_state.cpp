/*
 * Writes the soil model's state as lines of text and takes it back in a later run. The format
 * lives in pairs that must change together: FormatParameters with CheckParameters, FormatZones
 * with ReadZone, and DelayedBaseflowSection with its reader. Reading goes strictly forward:
 * counts, codes and parameters are compared with those of the run before the first flow-time zone
 * is overwritten. The words in parentheses behind the numbers are for people, and RestOfLine steps
 * over them.
 */
#include "soil/stored_state.h"

#include <fmt/format.h>

#include <cmath>

#include "framework/base/files.h"
#include "framework/process/storage_reader.h"

namespace zoravi {
namespace {

constexpr std::string_view kSoilSection = "soil_model";
constexpr std::string_view kRoutingSection = "routing_model";
constexpr std::string_view kDelayedSection = "delayed_baseflow";

struct StoredParameter {
  float SoilParameters::*field;
  std::string_view name;
  std::string_view meaning;
};

// The order of the entries is the order of the lines in the file. The name behind the values is
// not compared on reading, so moving an entry would set stored values against the wrong parameter.
constexpr StoredParameter kStoredParameters[] = {
    {&SoilParameters::recession, "m", "recession constant"},
    {&SoilParameters::transmissivity, "Tkorr", "transmissivity scaling for saturated zone"},
    {&SoilParameters::conductivity_scale, "Kkorr", "transmissivity scaling for unsaturated zone"},
    {&SoilParameters::direct_runoff_minutes, "k_ELS_QD", "recession constant surface flow"},
    {&SoilParameters::interflow_capacity, "SD_QI_lim", "maximum interflow storage capacity"},
    {&SoilParameters::interflow_retention, "k_ELS_QI", "recession constant interflow"},
    {&SoilParameters::start_interflow_store, "anffuell", "initial interflow storage content"},
    {&SoilParameters::start_deficit_share, "anfdefi", "initial saturation deficit"},
    {&SoilParameters::bypass_threshold, "Pgrenz",
     "threshold precipitation intensity for starting macropore flow"},
    {&SoilParameters::return_share, "rueck", "reinfiltrating fraction of infiltration excess"},
    {&SoilParameters::snow_runoff_share, "SR_Anteil", "surface runoff fraction of snowmelt"},
};

/// Reads the values of the section and compares them with those of the run.
class StateReader : public StorageReader {
 public:
  using StorageReader::StorageReader;

  /// The file has six significant digits.
  void CheckStoredValue(float current, std::string_view item) {
    // Printing with {:g} moves a value by at most 5 parts in a million, half of what is let
    // through. So 0.0123456789 is stored as 0.0123457 and passes, while 0.01235 in the run does
    // not. With a stored 0 the margin is 0 as well.
    const double stored = Require(Float(), item);
    if (std::abs(stored - current) > 1e-5 * std::abs(stored)) {
      StorageValueMismatch(item, current, stored);
    }
  }

  void ReadZone(FlowTimeZone& zone) {
    ZoneTotal& water = zone.water;
    int count = 0;
    for (double* field :
         {&water.cell_count, &water.sum, &zone.number, &zone.share, &water.weight}) {
      // `count` is the number of fields read so far, so a failure at the third one reports 2
      // against the 5 expected.
      const std::optional<double> value = Double();
      if (!value) StorageValueMismatch("number of fields for zonal statistics QD", 5, count);
      *field = *value;
      ++count;
    }
    if (water.cell_count < 0 || water.weight < 0 || std::abs(water.sum) > 1e20) {
      Refuse(ExitCode::kStoredStateMismatch, Place(),
             fmt::format("{:g} mm on {:g} cells of weight {:g}", water.sum, water.cell_count,
                         water.weight),
             "the contents of a flow-time zone");
    }
    RestOfLine();
  }
};

// The number of subbasins is settled first, because the loops take as many values from each line
// as this run has subbasins. With codes 4 and 9, each parameter line must begin with the value of
// 4, then that of 9.
void CheckParameters(StateReader& file, const ZoneList& list,
                     std::span<const SoilSubbasin> subbasins) {
  file.CheckStoredCount(list.size(), "number of subbasins");
  file.RestOfLine();
  for (const ZoneRecord& zone : list.records) file.CheckStoredCount(zone.code, "subbasin code");
  file.RestOfLine();
  for (const StoredParameter& parameter : kStoredParameters) {
    for (const SoilSubbasin& subbasin : subbasins) {
      file.CheckStoredValue(subbasin.parameters.*parameter.field, parameter.name);
    }
    file.RestOfLine();
  }
}

std::string FormatParameters(const ZoneList& list, std::span<const SoilSubbasin> subbasins) {
  std::string text = fmt::format("{} (number of subasins)\n", list.size());
  for (const ZoneRecord& zone : list.records) text += fmt::format("{}\t", zone.code);
  text += "(code)\n";
  for (const StoredParameter& parameter : kStoredParameters) {
    for (const SoilSubbasin& subbasin : subbasins) {
      // The margin in CheckStoredValue rests on the six significant digits that {:g} gives by
      // default.
      text += fmt::format("{:g}\t", double{subbasin.parameters.*parameter.field});
    }
    text += fmt::format("({}:\t{})\n", parameter.name, parameter.meaning);
  }
  return text;
}

// `position` counts from 1, so 12 zones of the first subbasin start with "1 12 (zone 1 and
// maxzeit)". Six decimals are kept whatever the size of a value, so water below 0.0000005 mm comes
// back as 0.
std::string FormatZones(int position, std::span<const FlowTimeZone> zones, double direct_runoff) {
  std::string text = fmt::format("{0} {1} (zone {0} and maxzeit)\n", position, zones.size());
  for (const FlowTimeZone& zone : zones) {
    text += fmt::format("{:f} {:f} {:f} {:f} {:f} (zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n",
                        zone.water.cell_count, zone.water.sum, zone.number, zone.share,
                        zone.water.weight);
  }
  return text + fmt::format("{:f} (QDd[{}])\n", direct_runoff, position);
}

// Cuts from a line that names the soil section up to the next that names the routing section, or
// to the end. Of [a], [soil_model], [delayed_baseflow] and [routing_model], in this order, [a] and
// [routing_model] stay. Each kept line gets a line end, so a text whose last line had none comes
// back changed and is then rewritten whole.
std::string WithoutSoilSections(std::string_view text) {
  std::string kept;
  bool in_soil_section = false;
  for (Scanner lines(text); !lines.AtEnd();) {
    const std::string_view line = lines.RestOfLine();
    if (Contains(line, kSoilSection)) in_soil_section = true;
    if (Contains(line, kRoutingSection)) in_soil_section = false;
    if (!in_soil_section) kept.append(line).push_back('\n');
  }
  return kept;
}

}  // namespace

void ReadSoilSection(std::string_view text, const std::string& path, const ZoneList& list,
                     std::span<SoilSubbasin> subbasins, FlowTimes& flow_times) {
  StateReader file(text, path, kSoilSection);
  CheckParameters(file, list, subbasins);
  for (int index = 0; index < list.size(); ++index) {
    const std::span<FlowTimeZone> zones = flow_times.zones(index);
    file.CheckStoredCount(index + 1, "actual zone");
    // ReadZone runs once for each zone that this run has, so another number of zones in the file
    // would shift all lines behind them.
    file.CheckStoredCount(static_cast<int>(zones.size()), "maxzeit of actual subbasin");
    file.RestOfLine();
    for (FlowTimeZone& zone : zones) file.ReadZone(zone);
    // The line of QDd, which every step forms anew, holds the outflow of the store behind the
    // flow-time zones, which goes on from step to step. A file of an earlier release has the
    // runoff that arrived in its last step there, which a short store gives on nearly whole.
    subbasins[index].direct_runoff = file.Require(file.Float(), "QDd");
    file.RestOfLine();
  }
}

// Nine digits give every float back as it was.
std::string DelayedBaseflowSection(const ZoneList& list, std::span<const SoilSubbasin> subbasins) {
  std::string text = fmt::format("[{}]\n{} (number of subbasins)\n", kDelayedSection, list.size());
  for (int index = 0; index < list.size(); ++index) {
    text += fmt::format("{} {:.9g} (code, QBB)\n", list.records[index].code,
                        double{subbasins[index].delayed_baseflow});
  }
  return text + '\n';
}

bool ReadDelayedBaseflowSection(std::string_view text, const std::string& path,
                                const ZoneList& list, std::span<SoilSubbasin> subbasins) {
  // The reader starts at the soil section though it wants another, so that the delayed baseflow
  // comes from behind the same section that ReadSoilSection reads.
  StateReader file(text, path, kSoilSection);
  if (!file.FindSectionBehindSoil(kDelayedSection)) return false;
  file.CheckStoredCount(list.size(), "number of subbasins of QBB");
  file.RestOfLine();
  for (int index = 0; index < list.size(); ++index) {
    file.CheckStoredCount(list.records[index].code, "subbasin code of QBB");
    subbasins[index].delayed_baseflow = file.Require(file.Float(), "QBB");
    file.RestOfLine();
  }
  return true;
}

void WriteSoilSection(const std::string& path, const ZoneList& list,
                      std::span<const SoilSubbasin> subbasins, const FlowTimes& flow_times,
                      std::string_view more) {
  std::string section = fmt::format("[{}]\n{}", kSoilSection, FormatParameters(list, subbasins));
  for (int index = 0; index < list.size(); ++index) {
    section += FormatZones(index + 1, flow_times.zones(index), subbasins[index].direct_runoff);
  }
  section += '\n';
  section += more;

  // Appending, where that is enough, cannot harm what the file holds.
  const std::string before = ReadFile(path).value_or("");
  // A file that gives no text counts as empty; `kept` is then empty too, and the section is
  // appended. After a cut, the new section stands at the end, where the next write can cut it
  // whole, `more` included.
  const std::string kept = WithoutSoilSections(before);
  const WriteStatus status = kept == before ? WriteFile(path, section, WriteMode::kAppend)
                                            : WriteFile(path, kept + section);
  if (status != WriteStatus::kWritten) {
    Fail(ExitCode::kFileAccess, "error writing the section {} of the storage content file {}\n",
         kSoilSection, path);
  }
}

}  // namespace zoravi
