/*
 * Reads the lines of the soil model's section that stand around its parameter table. All reads
 * draw on the same SectionReader, so the order of the calls must be the order of the lines. The
 * braced initializers keep to it because they are evaluated from left to right.
 */
#include "soil/soil_settings.h"

namespace zoravi {
namespace {

// The section gives the peak flow grid a name but no write code, so ReadGrids puts this one in.
constexpr int kWriteAtEndOfRun = 3;

SoilSettings::Grids ReadGrids(SectionReader& section) {
  const auto read = [&](std::string_view grid, std::string_view code) {
    return ReadGridOutputSettings(section, fmt::format("Name des {}-Grids fuer ", grid),
                                  fmt::format("Writegrid {} in ", code));
  };
  return {.deficit = read("Saettigungsdefizit", "Saettigungsdefizit"),
          .unsaturated_store = read("SUZ", "Drainage"),
          .interflow_store = read("SIF", "Drainage"),
          .inactive_filling = read("SBia", "SBia-Grid"),
          .inactive_capacity = read("nFKia", "nFKia-Grid"),
          .wetted_share = read("SSP", "SSP-Grid"),
          .direct_runoff = read("QD", "QD-Grid"),
          .interflow = read("QI", "QI-Grid"),
          .peak_flow = {section.ReadWord("Name des Peakflow-Grids fuer "), kWriteAtEndOfRun}};
}

SoilSettings::Statistics ReadStatistics(SectionReader& section) {
  const auto read = [&](std::string_view quantity) {
    return ReadStatisticSettings(section, fmt::format("Name des {}statfiles fuer ", quantity));
  };
  // The delayed baseflow is read whatever the method, or the reads after it would be one entry
  // off.
  return {.direct_runoff = read("QD"),
          .subsurface_runoff = read("QI"),
          .baseflow = read("QB"),
          .delayed_baseflow = read("QB"),
          .runoff = read("Qg"),
          .root_filling = read("SB"),
          .unsaturated_store = read("SUZ"),
          .interflow_store = read("SIF"),
          .deficit = read("SD")};
}

}  // namespace

SoilSettings ReadSoilSettings(SectionReader& section) {
  // Any other method number counts as no delayed baseflow and is not refused here.
  return {.has_delayed_baseflow = section.ReadInt("Methode fuer ") == 2,
          .grids = ReadGrids(section),
          .statistics = ReadStatistics(section)};
}

StorageFile ReadStorageSettings(SectionReader& section) {
  // Read into a variable first, because the switch stands before the path in the section while
  // StorageFile declares the path first.
  const int read_switch = section.ReadInt("read control parameter for storage grids for ");
  return {.path = section.ReadWord("name of the storage content file "),
          .read_switch = read_switch};
}

}  // namespace zoravi
