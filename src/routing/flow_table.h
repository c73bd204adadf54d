#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "framework/base/date.h"

// The tables through which the routing subbasins meet, indexed like the soil model's subbasins.

namespace zoravi {

/// Before the first step the network is routed a few times with this date, to fill its channels.
inline constexpr ModelDate kInitialPass{};

constexpr bool IsInitialPass(const ModelDate& date) { return date.month < 1; }

/// The flows of the current step in mm per step: at first the runoff of each subbasin, and the
/// discharge at its outlet once it has been routed.
class FlowTable {
 public:
  FlowTable(int subbasin_count, int subintervals)
      : means_(subbasin_count), subintervals_(subbasin_count, std::vector<float>(subintervals)) {}

  float mean(int subbasin) const { return means_[subbasin]; }
  float& mean(int subbasin) { return means_[subbasin]; }
  std::span<const float> means() const { return means_; }
  /// Each value is a rate in mm per whole step.
  std::span<float> subintervals(int subbasin) { return subintervals_[subbasin]; }

  void SetSteady(int subbasin, float flow) {
    means_[subbasin] = flow;
    std::fill(subintervals_[subbasin].begin(), subintervals_[subbasin].end(), flow);
  }

 private:
  std::vector<float> means_;
  std::vector<std::vector<float>> subintervals_;
};

/// The areas that these flows refer to.
struct AreaTable {
  struct Entry {
    float share = 0;  // of the total area; for a routing subbasin, with all that drains into it
    float divisor = 1;

    double Weight() const { return double{share} / divisor; }
  };

  float total_area = 0;  // km²
  std::vector<Entry> subbasins;
};

}  // namespace zoravi
