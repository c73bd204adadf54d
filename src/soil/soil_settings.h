/*
 * Carries the method and the output settings of the soil model from the control file to the code
 * that adds its grids and statistics.
 */
#pragma once

#include "framework/output/output_settings.h"
#include "framework/process/subbasin_runoff.h"

namespace zoravi {

/// The lines of [soil_model] before the parameter table.
struct SoilSettings {
  // Designated initializers must follow the declaration, so the order of these members is also the
  // order in which ReadGrids reads them.
  struct Grids {
    GridOutputSettings deficit;
    GridOutputSettings unsaturated_store;
    GridOutputSettings interflow_store;
    GridOutputSettings inactive_filling;
    GridOutputSettings inactive_capacity;
    GridOutputSettings wetted_share;
    GridOutputSettings direct_runoff;
    GridOutputSettings interflow;
    GridOutputSettings peak_flow;
  };
  // As with the grids, a member that moves here moves its line in the control file.
  struct Statistics {
    StatisticSettings direct_runoff;
    StatisticSettings subsurface_runoff;
    StatisticSettings baseflow;
    // Read in any case, but used only with `has_delayed_baseflow`.
    StatisticSettings delayed_baseflow;
    StatisticSettings runoff;
    StatisticSettings root_filling;
    StatisticSettings unsaturated_store;
    StatisticSettings interflow_store;
    StatisticSettings deficit;
  };

  bool has_delayed_baseflow;  // method 2
  Grids grids;
  Statistics statistics;
};

SoilSettings ReadSoilSettings(SectionReader& section);
/// The two lines after the parameter table.
StorageFile ReadStorageSettings(SectionReader& section);

}  // namespace zoravi
