#pragma once

#include <vector>

#include "framework/grid/zones.h"
#include "framework/input/control_file.h"

namespace zoravi {

/// The parameters of a subbasin, converted to the time step, with their names in the control file.
struct SoilParameters {
  float recession = 0;               // m: mm of deficit that lower the baseflow by the factor e
  float transmissivity = 0;          // Tkorr: scales the baseflow
  float conductivity_scale = 0;      // Kkorr: scales the recharge
  float direct_runoff_minutes = 0;   // k_ELS_QD: recession constant
  float interflow_capacity = 0;      // SHmax: mm
  float interflow_retention = 0;     // k_ELS_QI: the share of the store that outlasts a step
  float delayed_minutes = 0;         // k_ELS_QBB: recession constant of the delayed baseflow
  float leakage = 0;                 // alpha: mm per step into the delayed baseflow, at saturation
  float start_delayed_baseflow = 0;  // QBBini: mm per step
  float start_interflow_store = 0;   // SUZini: mm
  float start_deficit_share = 0;     // SDini: of the available soil moisture
  float bypass_threshold = 0;        // Pgrenz: mm per step; what is more passes the root zone by
  float return_share = 0;            // Rrueck: scales capillary rise and re-infiltration
  float snow_runoff_share = 0;       // QDsnow: of the water that leaves a snow cover
};

/// Reads a row of subbasin codes and a row of values for each parameter; gives them by subbasin. A
/// column also serves the subbasins that the code row passes over. `control_path` is for messages.
std::vector<SoilParameters> ReadSoilParameters(SectionReader& section, const ZoneList& subbasins,
                                               float step_minutes, std::string_view control_path);

}  // namespace zoravi
