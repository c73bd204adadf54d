#pragma once

#include <optional>
#include <span>
#include <vector>

#include "framework/process/run_context.h"

namespace zoravi {

/// The cells of a subbasin whose direct runoff needs the same number of steps to the outlet.
struct FlowTimeZone {
  ZoneTotal water{};  // the runoff that passes through the zone, with the cells that it came from
  // These two only describe the zone in the storage content file.
  double number = 0;
  double share = 0;  // of the area of the subbasin
};

/// The time-area method: in each step, direct runoff comes one zone nearer to the outlet.
class FlowTimes {
 public:
  /// Converts the grid "flow_times" from seconds to zone numbers and logs the shares of the zones.
  /// Without that grid each subbasin is one zone.
  FlowTimes(RunContext& run, const Zoning& subbasins, float step_minutes);
  FlowTimes(const FlowTimes&) = delete;
  FlowTimes& operator=(const FlowTimes&) = delete;

  /// Takes the direct runoff (mm) that the cells of a row form. Called from the parallel walk.
  void SumRow(int row, const float* runoff) { sums_->SumRow(row, runoff); }
  /// Moves the water on, and adds that of the rows.
  void Advance();
  /// What reaches the outlet in this step, in mm over the subbasin.
  double Arriving(int subbasin) const { return zones_[starts_[subbasin]].water.Mean(); }

  /// From the outlet upward.
  std::span<FlowTimeZone> zones(int subbasin) {
    return {zones_.data() + starts_[subbasin], zones_.data() + starts_[subbasin + 1]};
  }
  std::span<const FlowTimeZone> zones(int subbasin) const {
    return {zones_.data() + starts_[subbasin], zones_.data() + starts_[subbasin + 1]};
  }

 private:
  void MakeZones(const std::vector<int>& zone_counts);
  void MapZones(RunContext& run, const Zoning& subbasins, MemoryGrid& times, float step_minutes);
  void DescribeZones(const ZoneList& subbasins, const std::string& file);

  std::vector<FlowTimeZone> zones_;  // of one subbasin after the other
  std::vector<int> starts_;          // the first zone of each subbasin, and the count at the end
  ZoneMap map_;                      // by index in zones_
  std::optional<ZoneSums> sums_;
};

}  // namespace zoravi
