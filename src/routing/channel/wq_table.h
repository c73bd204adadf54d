#pragma once

#include <string_view>
#include <vector>

#include "routing/channel/hydraulics.h"

namespace zoravi {

struct ChannelParameters {
  float k_main = 0;   // h, storage constant of the main channel
  float k_flood = 0;  // h, of the flood plains
  CrossSection shape{};
  float length = 0;  // m
  float area = 0;    // km², of its catchment
};

/// What the tables of all channels have in common.
struct TableLayout {
  float q_min = 0;  // l/s/km²
  float q_max = 0;  // l/s/km²
  float intervals = 0;
  int subintervals = 0;  // of a time step
};

struct WqRow {
  float specific_discharge = 0;  // l/s/km²
  UniformFlow flow{};
  float travel_time = 0;  // h, along the whole channel
  float flood_share = 0;  // of the discharge
  int delay = 0;          // sub-intervals, in one sub-channel
};

/// The fewest sub-channels over which the travel times of the smallest and the largest discharge
/// (h) differ by at most one step. In single precision, as the tables have always been computed.
int SubChannelCount(float slowest, float fastest, float step_minutes);

/// Sub-intervals, truncated, that water with `travel_time` h along the whole channel needs in one
/// of its sub-channels. In single precision too.
int SubChannelDelay(float travel_time, int sub_channels, float step_minutes, int subintervals);

/// The water level-discharge table of a channel: its uniform flow for discharges that are evenly
/// spaced on a logarithmic scale.
class WqTable {
 public:
  /// `place` names the channel when it is refused as too slow to be routed.
  WqTable(const ChannelParameters& channel, const TableLayout& layout, float step_minutes,
          std::string_view place);

  /// The row just below a flow in mm per step; the first or the last one outside the table.
  const WqRow& FindRow(float flow) const;

  /// From the smallest discharge to the largest.
  const std::vector<WqRow>& rows() const { return rows_; }
  const TableLayout& layout() const { return layout_; }
  /// Enough for the travel time of one to vary by at most a step from the first row to the last.
  int sub_channel_count() const { return sub_channel_count_; }
  int longest_delay() const { return longest_delay_; }
  /// The values that are under way in the whole channel.
  int storage_cells() const { return (layout_.subintervals + longest_delay_) * sub_channel_count_; }

 private:
  void ComputeRows(const ChannelParameters& channel);
  void CheckTravelTimes(std::string_view place) const;
  void DivideChannel();

  TableLayout layout_;
  float step_minutes_;
  float log_step_;  // of the natural logarithm of the discharge, kept in single precision
  std::vector<WqRow> rows_;
  int sub_channel_count_ = 1;
  int longest_delay_ = 0;  // sub-intervals
};

}  // namespace zoravi
