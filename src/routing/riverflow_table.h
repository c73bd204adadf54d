#pragma once

#include <span>

#include "routing/routing_subbasin.h"

// Shows another model the water that leaves each tributary subbasin, and lets it withdraw some.
// The application sets no such table.

namespace zoravi {

struct RiverflowRow {
  double flow_mm = 0;       // per step
  double flow_m3s = 0;      // for the catchment area of the channel
  double speed = 0;         // m/s
  double channel_area = 0;  // km²
  double withdrawal = 0;    // m³/s in the next step; set by the other model
  int routing_number = 0;   // from 1, of the description that the subbasin drains into
  int channel_number = 0;   // from 1, within that description
};

/// One row for each subbasin of the soil model.
using RiverflowTable = std::span<RiverflowRow>;

/// Fills the rows of the subbasins that drain into `subbasin`, and clears their withdrawals.
void UpdateRiverflowTable(RiverflowTable table, const RoutingSubbasin& subbasin, int routing_number,
                          const FlowTable& flows);
/// Takes their withdrawals off the water that is about to enter the channels of `subbasin`.
void TakeWithdrawals(RiverflowTable table, const RoutingSubbasin& subbasin, FlowTable& flows);

}  // namespace zoravi
