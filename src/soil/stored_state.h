#pragma once

#include <span>
#include <string>

#include "soil/flow_times.h"
#include "soil/subbasin_balance.h"

// The section [soil_model] of the storage content file. It holds the parameters, which a later run
// must share, and the water in the flow-time zones, which that run takes over. The stores of the
// cells travel in grid files, and the linear stores at the outlets not at all.

namespace zoravi {

void ReadSoilSection(const std::string& path, const ZoneList& list,
                     std::span<SoilSubbasin> subbasins, FlowTimes& flow_times);

/// Puts the section at the end of the file, in place of an earlier one. Any other section stays.
void WriteSoilSection(const std::string& path, const ZoneList& list,
                      std::span<const SoilSubbasin> subbasins, const FlowTimes& flow_times);

}  // namespace zoravi
