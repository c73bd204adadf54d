#pragma once

#include <string>
#include <vector>

#include "framework/grid/zones.h"
#include "framework/input/control_file.h"
#include "framework/output/output_settings.h"
#include "routing/channel/wq_table.h"

namespace zoravi {

struct RoutingSettings {
  TableLayout tables;
  StatisticSettings statistic;
  std::string observed_file;
  std::vector<int> observed_columns;  // by subbasin: its value column from 1, or 0 without a gauge
  int unscored_steps = 0;             // left out of the goodness of fit at the start
};

/// Reads the lines between the time step and the routing descriptions.
RoutingSettings ReadRoutingSettings(SectionReader& section, const ZoneList& subbasins);

/// Of the discharge statistics. Any other number stands for mm under a title that names no unit.
enum class DischargeUnit { kMillimetres = 0, kCubicMetresPerSecond = 1 };

/// The third value of [output_interval].
DischargeUnit ReadDischargeUnit(const ControlFile& control, std::string_view module);

}  // namespace zoravi
