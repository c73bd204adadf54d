/*
 * Routes the flow of a time step through a chain of sub-channels, overwriting one array in place.
 * Each sub-channel takes its delay from the peak of its inflow, passes that inflow through its
 * shift register and damps what comes out with two linear storages. The constructor leaves the
 * state empty, so Fill, or a stored state followed by FindStoredDelays, has to come before the
 * first Route.
 */
#include "routing/channel/channel.h"

#include <algorithm>
#include <cmath>

namespace zoravi {
namespace {

float Largest(std::span<const float> values) {
  return *std::max_element(values.begin(), values.end());
}

/// The constant is taken as it stands, whatever the length of the step. Its reciprocal is a float.
float KeptShare(float storage_constant) {
  return static_cast<float>(std::exp(double{-1.0F / storage_constant}));
}

}  // namespace

void Translate(std::span<float> cells, std::span<const float> input, int previous_delay,
               int delay) {
  const auto next_output = cells.begin() + std::ssize(input);
  if (delay > previous_delay) {
    // With 2 sub-intervals and a delay that grows from 1 to 3, the last earlier input stands in
    // cell 2, cells 3 and 4 are bridged, and the new input goes into 5 and 6.
    const float bridge = std::min(next_output[previous_delay - 1], input.front());
    std::fill(next_output + previous_delay, next_output + delay, bridge);
  }
  std::copy(input.begin(), input.end(), next_output + delay);
  std::copy(next_output, cells.end(), cells.begin());
}

Channel::Channel(const ChannelParameters& parameters, const TableLayout& layout, float step_minutes,
                 std::string_view place)
    : parameters_(parameters),
      scale_{parameters.area, step_minutes},
      table_(parameters, layout, step_minutes, place),
      recession_{KeptShare(parameters.k_main), KeptShare(parameters.k_flood)} {}

void Channel::Fill(float flow, float under_way) {
  const int subintervals = table_.layout().subintervals;
  // Each register takes the sub-intervals plus the longest delay, and the upstream one needs a
  // further step of cells for its input: 4 sub-intervals, a longest delay of 10 and 3 sub-channels
  // give 3 * 14 + 4 = 46.
  state_.translation_buffer.assign(subintervals + table_.storage_cells(), under_way);
  state_.sub_channels.assign(
      table_.sub_channel_count(),
      {.outflow = std::vector<float>(subintervals, flow), .delay = table_.FindRow(flow).delay});
}

void Channel::FindStoredDelays() {
  std::vector<SubChannel>& parts = state_.sub_channels;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const SubChannel& upstream = k + 1 < parts.size() ? parts[k + 1] : parts[k];
    // Translate starts its bridge at this delay, so a wrong one would fill over earlier input or
    // leave old cells in the gap.
    parts[k].delay = table_.FindRow(Largest(upstream.outflow)).delay;
  }
}

void Channel::Route(std::span<float> flow) {
  // The input of a register reaches into the output cells of its upstream neighbour, which have
  // been used by then.
  const std::span<float> buffer = state_.translation_buffer;
  const std::size_t length = flow.size() + table_.longest_delay();
  // Upstream first, because the outflow left in `flow` is the inflow of the next sub-channel
  // towards the mouth.
  for (int k = table_.sub_channel_count() - 1; k >= 0; --k) {
    RouteSubChannel(state_.sub_channels[k], buffer.subspan(k * length, length + flow.size()), flow);
  }
}

void Channel::RouteSubChannel(SubChannel& sub_channel, std::span<float> cells,
                              std::span<float> flow) {
  const int delay = table_.FindRow(Largest(flow)).delay;
  Translate(cells, flow, sub_channel.delay, delay);

  const float flood_share = table_.FindRow(Largest(cells.first(flow.size()))).flood_share;
  for (std::size_t i = 0; i < flow.size(); ++i) {
    // The recession runs over a whole step, so the previous flow is that of the same sub-interval
    // one step ago, not of the sub-interval before.
    const SplitFlow previous{sub_channel.outflow[i], sub_channel.flood_share};
    flow[i] = static_cast<float>(Retain({cells[i], flood_share}, previous, recession_));
    sub_channel.outflow[i] = flow[i];
  }
  sub_channel.delay = delay;
  // Set after the loop, which still needs the old share to split the old outflow.
  sub_channel.flood_share = flood_share;
}

}  // namespace zoravi
