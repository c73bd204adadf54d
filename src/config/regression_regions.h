#pragma once

#include <optional>
#include <vector>

namespace zoravi {

struct RegionCentre {
  int code = 0;
  double mean_row = 0;
  double mean_column = 0;
  double cell_count = 0;

  int CentreRow() const { return static_cast<int>(mean_row); }
  int CentreColumn() const { return static_cast<int>(mean_column); }
};

/// The regions that have an altitude regression of their own, in ascending order of their codes.
/// Empty without a grid "regression_regions".
struct RegressionRegions {
  std::vector<RegionCentre> centres;

  /// The index, from 0, of the region with a code.
  std::optional<int> IndexOf(int code) const {
    for (std::size_t index = 0; index < centres.size(); ++index) {
      if (centres[index].code == code) return static_cast<int>(index);
    }
    return std::nullopt;
  }
};

}  // namespace zoravi
