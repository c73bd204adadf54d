#pragma once

#include <span>

#include "soil/soil_grids.h"
#include "soil/subbasin_balance.h"

namespace zoravi {

/// Turns the topographic index of each cell into its deficit offset, and gives each subbasin its
/// saturated baseflow.
void ConvertTopography(SoilInputs& inputs, const Zoning& zoning, float step_minutes,
                       std::span<SoilSubbasin> subbasins);

/// Gives each subbasin the mean deficit of its cells, with the baseflow and the interflow that go
/// with their stores, and spreads the deficit over the cells again by their offsets. A deficit grid
/// of an earlier run holds no deficit under lakes and glaciers; `inputs` must know the lakes then.
void StartSubbasins(const SoilInputs& inputs, const Zoning& zoning, SoilGrids& grids,
                    std::span<SoilSubbasin> subbasins, bool deficit_is_stored);

}  // namespace zoravi
