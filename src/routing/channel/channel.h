#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "routing/channel/wq_table.h"
#include "routing/units.h"

// Translation and retention: in each sub-channel the flow is delayed by the travel time of its
// discharge, and then passes two linear storages side by side, the main channel and the flood
// plains. Flows are in mm per step, one value for each sub-interval.

namespace zoravi {

/// Moves a shift register on by one step: `input` enters `delay` sub-intervals behind the next
/// output, and afterwards `cells` begins with the output of this step. A delay that has grown
/// leaves a gap, which the smaller of its two neighbours fills; one that has shrunk overwrites
/// earlier input. So volume is not conserved exactly while the delay changes.
void Translate(std::span<float> cells, std::span<const float> input, int previous_delay, int delay);

/// The share of its outflow that each storage keeps up from one step to the next: exp(-1 / k).
struct Recession {
  float main;
  float flood;
};

/// A flow, and the share of it on the flood plains.
struct SplitFlow {
  double total;
  double flood_share;

  double Main() const { return total * (1 - flood_share); }
  double Flood() const { return total * flood_share; }
};

/// The joint outflow of the two storages. `previous` left them one step earlier.
inline double Retain(const SplitFlow& inflow, const SplitFlow& previous, const Recession& kept) {
  return inflow.Main() * (1.0 - kept.main) + kept.main * previous.Main() +
         inflow.Flood() * (1.0 - kept.flood) + kept.flood * previous.Flood();
}

/// What a sub-channel remembers of the last step.
struct SubChannel {
  std::vector<float> outflow;
  float flood_share = 0;
  int delay = 0;  // sub-intervals
};

struct ChannelState {
  std::vector<float> translation_buffer;  // the shift registers of all sub-channels, in a row
  std::vector<SubChannel> sub_channels;   // from the mouth upstream
};

class Channel {
 public:
  /// `place` names the channel in messages.
  Channel(const ChannelParameters& parameters, const TableLayout& layout, float step_minutes,
          std::string_view place);

  /// Starts with `flow` leaving every sub-channel and `under_way` in the shift registers.
  void Fill(float flow, float under_way);
  /// After a stored state has been read: gives each sub-channel the delay that the flow into it had
  /// in the last step, which the stored file does not hold. Into every sub-channel but the upstream
  /// one flows the outflow of its upstream neighbour; into that one, about its own outflow.
  void FindStoredDelays();
  /// Turns the inflow of a step into its outflow.
  void Route(std::span<float> flow);

  const ChannelParameters& parameters() const { return parameters_; }
  const FlowScale& scale() const { return scale_; }
  const WqTable& table() const { return table_; }
  const Recession& recession() const { return recession_; }
  const ChannelState& state() const { return state_; }
  ChannelState& state() { return state_; }

 private:
  void RouteSubChannel(SubChannel& sub_channel, std::span<float> cells, std::span<float> flow);

  ChannelParameters parameters_;
  FlowScale scale_;
  WqTable table_;
  Recession recession_;
  ChannelState state_;
};

}  // namespace zoravi
