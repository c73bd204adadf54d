#pragma once

#include <span>
#include <string>

#include "routing/routing_subbasin.h"

// The section [routing_model] of the storage content file: for each routing subbasin, the water
// that is under way in its channels and the volumes of its reservoirs. `subbasin_count` is that of
// the soil model; the file numbers the inflows behind its subbasins.

namespace zoravi {

/// Creates the file anew.
void WriteRoutingState(const std::string& path, std::span<const RoutingSubbasin> network,
                       int subbasin_count);
void ReadRoutingState(const std::string& path, std::span<RoutingSubbasin> network,
                      int subbasin_count);

}  // namespace zoravi
