#pragma once

#include <string>
#include <vector>

#include "config/tables/landuse_entry.h"
#include "config/tables/soil_entry.h"

namespace zoravi {

/// An entry of [multilayer_landuse]: land uses that grow above one another.
struct MultilayerLanduseEntry {
  int code = 0;
  std::string name{};
  /// From the top layer down; after set-up, positions in the land-use table. A layer that is absent
  /// has a code at or below no-data.
  std::vector<int> landuse_codes{};
  double k_extinct = 0.3;  // extinction of light per unit of leaf area index
  double lai_scale = 10;   // s/m of aerodynamic resistance per unit of leaf area above
};

/// A table of the control file, in the order of the file.
template <typename Entry>
struct ParameterTable {
  std::vector<Entry> entries;

  /// The entry of a cell. After set-up the grids hold positions in the table, counted from 1.
  const Entry& AtPosition(float position) const { return entries[static_cast<int>(position) - 1]; }
  Entry& AtPosition(float position) { return entries[static_cast<int>(position) - 1]; }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Entry& entry : entries) codes.push_back(entry.code);
    return codes;
  }
};

struct ParameterTables {
  ParameterTable<LanduseTableEntry> landuse;
  ParameterTable<SoilTableEntry> soil;
  ParameterTable<MultilayerLanduseEntry> multilayer;  // empty without such a table

  /// The number of land-use layers of the run.
  int LayerCount() const {
    if (multilayer.entries.empty()) return 1;
    return static_cast<int>(multilayer.entries.front().landuse_codes.size());
  }
};

}  // namespace zoravi
