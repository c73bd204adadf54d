#pragma once

#include <span>

#include "routing/routing_subbasin.h"

namespace zoravi {

/// Links each internal inflow with the internal abstraction of the same number. They must pair off
/// exactly, and the two of a pair must belong to different subbasins.
void ConnectTransfers(std::span<RoutingSubbasin> network);

}  // namespace zoravi
