#pragma once

#include <span>
#include <string>
#include <string_view>

#include "soil/flow_times.h"
#include "soil/subbasin_balance.h"

// The section [soil_model] of the storage content file. It holds the parameters, which a later run
// must share, and the water in the flow-time zones, which that run takes over. The stores of the
// cells travel in grid files. The glaciers' storages follow the section in one of their own, and
// the delayed baseflow in one behind them.

namespace zoravi {

/// Reads the first soil section of the storage content file `text`, read from `path`.
void ReadSoilSection(std::string_view text, const std::string& path, const ZoneList& list,
                     std::span<SoilSubbasin> subbasins, FlowTimes& flow_times);

/// The outflows of the delayed baseflow of every subbasin at the end of the last step.
std::string DelayedBaseflowSection(const ZoneList& list, std::span<const SoilSubbasin> subbasins);

/// Goes on from the delayed baseflow of the section that follows the first soil section of the
/// storage content file `text`; false, and the outflows unchanged, when there is none.
bool ReadDelayedBaseflowSection(std::string_view text, const std::string& path,
                                const ZoneList& list, std::span<SoilSubbasin> subbasins);

/// Puts the section, and `more` behind it, at the end of the file, in place of an earlier soil
/// section and what followed it up to the river's section. Any other section stays.
void WriteSoilSection(const std::string& path, const ZoneList& list,
                      std::span<const SoilSubbasin> subbasins, const FlowTimes& flow_times,
                      std::string_view more = {});

}  // namespace zoravi
