#pragma once

#include <string>
#include <string_view>

#include "framework/input/control_file.h"

// What the control file says about an output.

namespace zoravi {

struct GridOutputSettings {
  std::string file;
  int write_code = 0;  // see WriteCode
};

struct StatisticSettings {
  std::string file;
  int statcode = 0;  // see Statcode
};

struct ResultSettings {
  GridOutputSettings grid{};
  StatisticSettings statistic{};

  /// The same codes with the file names of a land-use layer.
  ResultSettings ForLayer(int layer) const;
};

/// Two lines: the file name, then the write code.
GridOutputSettings ReadGridOutputSettings(SectionReader& section, std::string_view file_label,
                                          std::string_view code_label);
/// One line: the file name and the statcode.
StatisticSettings ReadStatisticSettings(SectionReader& section, std::string_view label);
/// The three lines together.
ResultSettings ReadResultSettings(SectionReader& section, std::string_view file_label,
                                  std::string_view code_label, std::string_view statistic_label);

}  // namespace zoravi
