#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "config/tables/landuse_table.h"

// Entries of the land-use table for tests.

namespace zoravi::test {

inline constexpr std::string_view kOneLineRow =
    "4 grass 0.25  10 20 48 40 50 60 70 80 90 100 110 120  110 150 250 280  1 3 3 2  "
    "0.1 0.2 0.2 0.1  0.8 0.9 0.9 0.7  0.4 0.5 0.5 0.3\n";

/// Forcing from day 60 above 0 °C until a sum of 30; chilling from day 305.
inline constexpr std::string_view kPhenologyKeys =
    "F* = 30; DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 1; maxStartJDforDP1 = 150;\n"
    "DP2_t0_dorm = 305; DP2_t1_dorm = 50; DP2_T_Bf = 5; DP2_T_Bc = 3.5; DP2_Par_a = 100;\n"
    "DP2_Par_b = -0.01;\n";

/// A block with up to four fixpoints. `keys` come first, and so hold over the values that follow.
inline std::string Block(int code, std::string_view keys,
                         std::string_view method = "VariableDayCount") {
  return fmt::format(
      "{} plant {{ method = {}; {}\n{}"
      "RootDist = 1; TReduWet = 0.95; HReduDry = 3.5; JulDays = 100 300;\n"
      "Albedo = 0.1 0.2 0.3 0.4; rsc = 90 60 70 80; LAI = 0 1 2 3; Z0 = 1 2 3 4;\n"
      "VCF = 0.5 0.6 0.7 0.8; RootDepth = 1 1 1 1; AltDep = 0 0 0 0; }}\n",
      code, method, keys, method == "VariableDayCount" ? "" : kPhenologyKeys);
}

inline ParameterTable<LanduseTableEntry> LanduseTable(const std::vector<std::string>& entries) {
  std::string text = fmt::format("[landuse_table]\n{} land uses\n", entries.size());
  for (const std::string& entry : entries) text += entry;
  std::ostringstream warnings;
  return ReadLanduseTable(ControlFile("model.$$$", text), warnings);
}

inline LanduseTableEntry Landuse(std::string_view keys,
                                 std::string_view method = "VariableDayCount") {
  return LanduseTable({Block(7, keys, method)}).entries.front();
}

}  // namespace zoravi::test
