#pragma once

#include <vector>

namespace zoravi {

struct LanduseTableEntry {
  int code = 0;
  float intercep_cap = -1;  // mm per unit of leaf area index; -1 when the table gives none
};

struct SoilTableEntry {
  int code = 0;
  float f_cap = 0;               // % of the soil volume, usable field capacity
  float m_sb = 0;                // % of the soil volume, fillable pores
  float ksat_sarvik = 0;         // m/s
  float drainable_porosity = 0;  // share of the soil volume between field capacity and saturation
  float suction = 0;             // mm, at the wetting front
};

struct MultilayerLanduseEntry {
  int code = 0;
  std::vector<int> landuse_codes{};  // from the top layer down
  double k_extinct = 0.3;            // extinction of light per unit of leaf area index
  double lai_scale = 10;             // s/m of aerodynamic resistance per unit of leaf area above
};

/// A table of the control file, in the order of the file.
template <typename Entry>
struct ParameterTable {
  std::vector<Entry> entries;

  /// The entry of a cell. After set-up the grids hold positions in the table, counted from 1.
  const Entry& AtPosition(float position) const { return entries[static_cast<int>(position) - 1]; }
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
