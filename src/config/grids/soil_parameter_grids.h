#pragma once

#include "config/tables/parameter_tables.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// Derives "available_soil_moisture" (mm), "hydraulic_conductivity" (m/s) and "fillable_porosity"
/// from the table positions in "soil_types", unless the control file supplies them.
void CreateSoilParameterGrids(RunContext& run, const ParameterTable<SoilTableEntry>& soils);

}  // namespace zoravi
