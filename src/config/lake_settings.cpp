/*
 * Reads the lake section for four kinds of caller, each of which needs a different part of it. All
 * start with the same helper, which leaves the switch at 0 and gives no reader if there is no lake
 * grid. Otherwise they read on from the second line, in the order in which the lines stand, and
 * look up the grids they need. A bad method or a missing ponding grid ends in an error that
 * explains what is expected.
 */
#include "config/lake_settings.h"

#include <fmt/ostream.h>

#include <optional>

namespace zoravi {
namespace {

constexpr std::string_view kCodes = "lake_codes";

/// Reads the switch and gives the reader on the second line; nothing without a lake grid.
std::optional<SectionReader> ReadSwitch(RunContext& run, std::string_view module,
                                        LakeSettings& lakes) {
  if (run.grids.FindGrid(kCodes) == nullptr) {
    fmt::print(run.out,
               "WARNING --> no LAKE-grid was found in {0}\n"
               "Lake modelling is switched off for {0}.\n",
               module);
    return std::nullopt;
  }
  SectionReader section = run.control.Section("lake_model", module);
  lakes.switch_value = section.ReadInt("flow control parameter for ");
  return section;
}

int ReadMethod(SectionReader& section) { return section.ReadInt("initialization method for "); }

// Tests the number before the cast, so no other value gets into the enumeration. The remark and
// the line end are the parts of the message that differ between callers.
LakeMethod CheckedMethod(int method, std::string_view remark, std::string_view line_end) {
  if (method == 1 || method == 2) return static_cast<LakeMethod>(method);
  Fail(ExitCode::kBadLakeMethod,
       "{} Error in initialization method for [lake_model].\n"
       "Allowed values are 1 (no change of grids) or 2 (adjust DEM, SLOPE, DRAIN).\n{}{}{}",
       kLakeErrorHead, remark, kLakeErrorFoot, line_end);
}

void FindSurfaceGrids(RunContext& run, LakeSettings& lakes) {
  // Not null here: callers come with a switch other than 0, which ReadSwitch sets only after it
  // has found this grid.
  lakes.codes = run.grids.FindGrid(kCodes);
  lakes.ponding = run.grids.FindGrid("ponding_storage");
  // The second name is a fallback; it is an error only if neither grid exists.
  if (lakes.ponding == nullptr) lakes.ponding = run.grids.FindGrid("ponding_storage_top");
  if (lakes.ponding != nullptr) return;
  Fail(ExitCode::kPondingGridMissing,
       "{}\nLAKE-grid was found, but no POND-Grid. For using lakes,"
       "\nboth grids as well as the MAXPOND grid must be present.{}\n",
       kLakeErrorHead, kLakeErrorFoot);
}

}  // namespace

LakeSettings ReadEvaporationLakeSettings(RunContext& run, std::string_view module) {
  LakeSettings lakes;
  std::optional<SectionReader> section = ReadSwitch(run, module, lakes);
  // Also covers the missing lake grid, the one case without a reader, so the dereferences below
  // are valid.
  if (lakes.switch_value == 0) return lakes;
  // Read now because its line precedes the albedo, but checked last, so a missing ponding grid is
  // reported before a bad method.
  const int method = ReadMethod(*section);
  lakes.albedo = section->ReadFloat("Albedo_OpenWater for ");
  lakes.roughness_length = section->ReadFloat("z0_OpenWater for ");
  FindSurfaceGrids(run, lakes);
  lakes.method = CheckedMethod(method,
                               "In either case, theta_soil will be set to saturated, if the cell "
                               "is marked as lake and POND is > 0.",
                               "");
  return lakes;
}

LakeSettings ReadSnowLakeSettings(RunContext& run, std::string_view module) {
  LakeSettings lakes;
  // The returned reader is dropped, since the snow settings need nothing beyond the switch.
  ReadSwitch(run, module, lakes);
  if (lakes.switch_value != 0) FindSurfaceGrids(run, lakes);
  return lakes;
}

LakeSettings ReadSoilLakeSettings(RunContext& run, std::string_view module) {
  LakeSettings lakes;
  std::optional<SectionReader> section = ReadSwitch(run, module, lakes);
  if (lakes.switch_value == 0) return lakes;
  lakes.method =
      CheckedMethod(ReadMethod(*section),
                    "In either case, theta_soil will be set to saturation,\n"
                    "if the cell is marked as lake and POND is > 0. Also, the groudwater level\n"
                    "will be set to 0.",
                    "\n");
  lakes.codes = run.grids.FindGrid(kCodes);
  // Asks for this name alone, without trying "ponding_storage" first as FindSurfaceGrids does.
  lakes.ponding = &run.grids.RequireGrid("ponding_storage_top", module);
  lakes.max_ponding = &run.grids.RequireGrid("max_ponding_storage", module);
  return lakes;
}

LakeSettings ReadRoutingLakeSettings(RunContext& run, std::string_view module) {
  LakeSettings lakes;
  std::optional<SectionReader> section = ReadSwitch(run, module, lakes);
  // Tests the reader and not the switch, so read_grids is read even when the switch is 0.
  if (!section) return lakes;
  // Passes over the method, the albedo and the roughness length to reach the fifth line.
  for (int line = 2; line <= 4; ++line) section->RestOfLine();
  lakes.read_grids = section->ReadInt("readgrids for ");
  return lakes;
}

}  // namespace zoravi
