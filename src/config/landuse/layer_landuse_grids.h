#pragma once

#include <vector>

#include "config/tables/parameter_tables.h"
#include "framework/process/run_context.h"

namespace zoravi {

/// Provides "landuse1" and the grids of the layers below it, from the grid "landuse" after its
/// codes are replaced. Without a multilayer table that grid is renamed; when it is missing too,
/// there is no layer.
std::vector<const Grid*> CreateLayerLanduseGrids(RunContext& run, const ParameterTables& tables);

}  // namespace zoravi
