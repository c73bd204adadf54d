/*
 * Feeds a channel with the flow of one upstream subbasin or the area-weighted mean of several,
 * where an observed discharge goes before the simulated one. The constructor sums the area shares;
 * Start, which must run just once because it appends to its lists, sets the weights that joining
 * the sources needs. Route then fills `outflow` and hands it to the channel in each step.
 */
#include "routing/elements/tributary.h"

#include <algorithm>
#include <numeric>

namespace zoravi {

Tributary::Tributary(const TributaryDescription& description, const TableLayout& layout,
                     float step_minutes, const AreaTable& areas)
    : summed_(description.summed),
      sources_(description.sources),
      channel_(description.channel, layout, step_minutes, description.place) {
  for (const SubbasinId& source : sources_) area_share_ += areas.subbasins[source.index].share;
}

void Tributary::Start(const FlowTable& flows, const AreaTable& areas,
                      const ObservedDischarge* gauges) {
  gauges_ = gauges;
  for (const SubbasinId& source : sources_) {
    source_weights_.push_back(areas.subbasins[source.index].Weight());
  }
  const int first = sources_.front().index;
  weight_ = summed_ ? std::accumulate(source_weights_.begin(), source_weights_.end(), 0.0)
                    : double{area_share_} / areas.subbasins[first].divisor;

  const auto under_way = [&](const SubbasinId& source) {
    return Observed(source).value_or(flows.mean(source.index));
  };
  channel_.Fill(flows.mean(first), under_way(sources_.front()));
  for (const SubbasinId& source : sources().subspan(1)) {
    idle_buffers.emplace_back(channel_.state().translation_buffer.size(), under_way(source));
  }
}

void Tributary::Route(FlowTable& flows, std::span<float> outflow) {
  // This overwrites the first source's flows in the table, so a second call on the same flows
  // would mix the mean in again.
  if (summed_) JoinSources(flows);
  // A gauge at the first source also replaces the mean just joined, with one value for all
  // sub-intervals.
  if (const std::optional<float> observed = Observed(sources_.front())) {
    std::fill(outflow.begin(), outflow.end(), *observed);
  } else {
    const std::span<const float> simulated = flows.subintervals(sources_.front().index);
    std::copy(simulated.begin(), simulated.end(), outflow.begin());
  }
  channel_.Route(outflow);
}

/// The mean of all sources, weighted by area, takes the place of the first one's sub-intervals.
void Tributary::JoinSources(FlowTable& flows) const {
  const std::span<float> joined = flows.subintervals(sources_.front().index);
  for (std::size_t i = 0; i < joined.size(); ++i) {
    double sum = 0;
    for (std::size_t source = 0; source < sources_.size(); ++source) {
      // Weights of 0.3 and 0.1 with flows of 2 and 6 mm sum to 1.2, and 1.2 / 0.4 gives 3 mm. The
      // sum must be complete before joined[i] is written, as that is the first source's own entry.
      sum += source_weights_[source] * flows.subintervals(sources_[source].index)[i];
    }
    joined[i] = static_cast<float>(sum / weight_);
  }
}

std::optional<float> Tributary::Observed(const SubbasinId& source) const {
  return gauges_ ? gauges_->Current(source.index) : std::nullopt;
}

}  // namespace zoravi
