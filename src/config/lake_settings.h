#pragma once

#include <string_view>

#include "framework/process/run_context.h"

// The section [lake_model]. Four modules read it, each only the lines that it needs, and only when
// there is a grid "lake_codes"; without one each prints a warning. `module` is the reader's name.

namespace zoravi {

// The frame of the messages about lakes.
inline constexpr std::string_view kLakeErrorHead =
    "\n\n=======================================\n!!!! ERROR !!!! \n\n";
inline constexpr std::string_view kLakeErrorFoot = "\n\n=======================================\n";

enum class LakeMethod { kKeepGrids = 1, kLowerElevation = 2 };

/// A field that a module does not read keeps its default.
struct LakeSettings {
  int switch_value = 0;  // 0: no lakes
  LakeMethod method = LakeMethod::kKeepGrids;
  float albedo = 0;            // of open water
  float roughness_length = 0;  // m, of open water
  int read_grids = 0;          // not 0: the lakes start from the stored ponding grid

  const Grid* codes = nullptr;  // the number of a cell's lake, or no-data
  Grid* ponding = nullptr;      // mm of water on the cell
  Grid* max_ponding = nullptr;  // m, until the soil model converts it to mm

  bool IsOpenWater(Cell cell) const {
    return codes != nullptr && IsOpenWater((*codes)[cell], (*ponding)[cell]);
  }
  /// The same for a cell's lake code and ponding, which a loop over a row reads for itself.
  static bool IsOpenWater(float code, float ponding) { return (code > 0) & (ponding > 0); }
};

/// Switch, method, albedo and roughness; the codes and the ponding grid.
LakeSettings ReadEvaporationLakeSettings(RunContext& run, std::string_view module);
/// The switch; the codes and the ponding grid.
LakeSettings ReadSnowLakeSettings(RunContext& run, std::string_view module);
/// Switch and method; all three grids.
LakeSettings ReadSoilLakeSettings(RunContext& run, std::string_view module);
/// The switch and `read_grids`; no grid.
LakeSettings ReadRoutingLakeSettings(RunContext& run, std::string_view module);

}  // namespace zoravi
