#include "routing/channel/wq_table.h"

#include <algorithm>
#include <cmath>

#include "framework/base/error.h"
#include "framework/base/numbers.h"

namespace zoravi {
namespace {

// A channel needs memory for each sub-interval of its travel time, and an initial pass for each
// step of it.
constexpr double kMostTravelSteps = 10'000;
constexpr double kMostTravelSubintervals = 1'000'000;

}  // namespace

int SubChannelCount(float slowest, float fastest, float step_minutes) {
  int count = 1;
  const float step_hours = step_minutes / 60;
  for (auto k = static_cast<float>(count); slowest / k > fastest / k + step_hours; ++k) ++count;
  return count;
}

int SubChannelDelay(float travel_time, int sub_channels, float step_minutes, int subintervals) {
  return static_cast<int>(travel_time / static_cast<float>(sub_channels) / step_minutes * 60 *
                          static_cast<float>(subintervals));
}

WqTable::WqTable(const ChannelParameters& channel, const TableLayout& layout, float step_minutes,
                 std::string_view place)
    : layout_(layout),
      step_minutes_(step_minutes),
      log_step_(
          static_cast<float>(std::log(double{layout.q_max / layout.q_min}) / layout.intervals)),
      rows_(static_cast<int>(layout.intervals) + 1) {
  ComputeRows(channel);
  CheckTravelTimes(place);
  DivideChannel();
}

/// From the largest discharge down, each row starting from the velocity of the one before.
void WqTable::ComputeRows(const ChannelParameters& channel) {
  double log_discharge = std::log(double{layout_.q_max});
  double velocity = 1;
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row, log_discharge -= log_step_) {
    const double specific_discharge = std::exp(log_discharge);
    row->specific_discharge = static_cast<float>(specific_discharge);
    // l/s/km² over the catchment's km² are l/s; a thousandth of that is m³/s.
    row->flow = SolveUniformFlow(specific_discharge / 1000 * channel.area, velocity, channel.shape);
    // The table keeps the mean velocity as a float, and the travel time follows from that.
    row->travel_time = channel.length / static_cast<float>(row->flow.Velocity()) / 3600;
    row->flood_share = static_cast<float>(row->flow.FloodShare());
    velocity = row->flow.main.velocity;
  }
}

void WqTable::CheckTravelTimes(std::string_view place) const {
  const double most_steps =
      std::min(kMostTravelSteps, kMostTravelSubintervals / layout_.subintervals);
  const double most_hours = most_steps * step_minutes_ / 60;
  for (const WqRow& row : rows_) {
    if (row.travel_time >= 0 && row.travel_time <= most_hours) continue;
    Refuse(ExitCode::kControlFile, place,
           fmt::format("a travel time of {:g} h at {:g} l/s/km^2", row.travel_time,
                       row.specific_discharge),
           fmt::format("channel values that give at most {:g} h", most_hours));
  }
}

void WqTable::DivideChannel() {
  sub_channel_count_ =
      SubChannelCount(rows_.front().travel_time, rows_.back().travel_time, step_minutes_);
  for (WqRow& row : rows_) {
    row.delay =
        SubChannelDelay(row.travel_time, sub_channel_count_, step_minutes_, layout_.subintervals);
    longest_delay_ = std::max(longest_delay_, row.delay);
  }
}

const WqRow& WqTable::FindRow(float flow) const {
  // 1 mm per minute is 1000 m³ per km² in 60 s, or 16 666.7 l/s/km².
  const double specific_discharge = std::max(flow * (16666.668 / step_minutes_), 1e-7);
  const int number =
      TruncateToInt(std::ceil(std::log(specific_discharge / layout_.q_min) / log_step_));
  return rows_[std::clamp(number, 1, static_cast<int>(rows_.size())) - 1];
}

}  // namespace zoravi
