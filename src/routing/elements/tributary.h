#pragma once

#include <span>
#include <vector>

#include "routing/channel/channel.h"
#include "routing/descriptions/description.h"
#include "routing/flow_table.h"
#include "routing/observed_discharge.h"

namespace zoravi {

/// The channel from the outlet of an upstream subbasin, or from the confluence of several.
class Tributary {
 public:
  /// `areas` holds what is known so far: the descriptions before this one's have been added.
  Tributary(const TributaryDescription& description, const TableLayout& layout, float step_minutes,
            const AreaTable& areas);

  /// Fills the channel, once all areas are known. With `gauges`, a subbasin's observed discharge
  /// takes the place of its simulated one from now on, wherever there is one.
  void Start(const FlowTable& flows, const AreaTable& areas, const ObservedDischarge* gauges);
  /// Gives what leaves the channel in this step, in mm over the area of `weight`.
  void Route(FlowTable& flows, std::span<float> outflow);

  bool IsSummed() const { return summed_; }
  /// The first one stands for the channel.
  std::span<const SubbasinId> sources() const { return sources_; }
  /// Of the total area: what the channel adds to the catchment of its subbasin.
  float area_share() const { return area_share_; }
  /// Of the total area: what its flow refers to.
  double weight() const { return weight_; }
  const Channel& channel() const { return channel_; }
  Channel& channel() { return channel_; }

  /// The stored state has a translation buffer for each source after the first. No water moves
  /// through them.
  std::vector<std::vector<float>> idle_buffers;

 private:
  void JoinSources(FlowTable& flows) const;
  std::optional<float> Observed(const SubbasinId& source) const;

  bool summed_;
  std::vector<SubbasinId> sources_;
  std::vector<double> source_weights_;
  float area_share_ = 0;
  double weight_ = 0;
  Channel channel_;
  const ObservedDischarge* gauges_ = nullptr;
};

}  // namespace zoravi
