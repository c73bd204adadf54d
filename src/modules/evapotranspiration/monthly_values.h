#pragma once

#include <array>

namespace zoravi {

/// A parameter with a value for each month.
struct MonthlyValues {
  std::array<float, 12> values{};  // from January on

  /// Month 0 is the December before, month 13 the January after.
  float operator[](int month) const { return values[(month % 12 + 11) % 12]; }
};

}  // namespace zoravi
