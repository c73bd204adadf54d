/*
 * Exchanges flows and withdrawals with another model through one row per source subbasin. Within a
 * step, the withdrawals of a subbasin's sources are taken before it is routed, and their rows are
 * refilled afterwards.
 */
#include "routing/riverflow_table.h"

namespace zoravi {

void UpdateRiverflowTable(RiverflowTable table, const RoutingSubbasin& subbasin, int routing_number,
                          const FlowTable& flows) {
  int channel_number = 0;
  for (const Tributary& tributary : subbasin.tributaries) {
    ++channel_number;
    const Channel& channel = tributary.channel();
    for (const SubbasinId& source : tributary.sources()) {
      const float flow = flows.mean(source.index);
      // The whole row is replaced, and as withdrawal is not named here it returns to 0, so a
      // withdrawal acts only once.
      table[source.index] = {.flow_mm = flow,
                             .flow_m3s = channel.scale().ToFlow(flow),
                             .speed = channel.table().FindRow(flow).flow.Velocity(),
                             .channel_area = channel.scale().area,
                             .routing_number = routing_number,
                             .channel_number = channel_number};
    }
  }
}

void TakeWithdrawals(RiverflowTable table, const RoutingSubbasin& subbasin, FlowTable& flows) {
  for (const Tributary& tributary : subbasin.tributaries) {
    for (const SubbasinId& source : tributary.sources()) {
      const float withdrawal = tributary.channel().scale().ToMm(table[source.index].withdrawal);
      // Sub-intervals hold rates per whole step, so 0.5 mm comes off each one undivided.
      for (float& flow : flows.subintervals(source.index)) flow -= withdrawal;
    }
  }
}

}  // namespace zoravi
