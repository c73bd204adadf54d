#include "soil/soil_grids.h"

namespace zoravi {

// The deficit is taken at the end of the step, when its cells hold the state of the subbasin, and
// the grids of the root zone after the land-use update, which changes them.
void SoilGrids::TakeRow(int row) {
  const std::array<Result*, 4> taken{&unsaturated_store, &interflow_store, &direct_runoff,
                                     &interflow};
  SumRowOfEach(row, taken);
}

void SoilGrids::Record(const ModelDate& date) {
  for (Result* grid :
       {&unsaturated_store, &interflow_store, &deficit, &direct_runoff, &interflow}) {
    grid->Record(date);
  }
}

void SoilGrids::RecordRootZone(const ModelDate& date) {
  for (Result* grid : {&wetted_share, &inactive_filling, &inactive_capacity}) grid->Record(date);
}

SoilRow::SoilRow(int row, const SoilInputs& inputs, SoilGrids& grids, std::vector<float>& scratch)
    : root_capacity_(inputs.root_capacity.data[row]),
      root_depth_(inputs.RootDepths(row, scratch)),
      drainable_porosity_(inputs.drainable_porosity[row]),
      conductivity_(inputs.conductivity.data[row]),
      deficit_offset_(inputs.topography.data[row]),
      root_filling_(inputs.root_filling[row]),
      old_root_filling_(grids.old_root_filling[row]),
      deficit_(grids.deficit[row]),
      unsaturated_(grids.unsaturated_store[row]),
      interflow_(grids.interflow_store[row]),
      inactive_filling_(grids.inactive_filling[row]),
      inactive_capacity_(grids.inactive_capacity[row]),
      wetted_share_(grids.wetted_share[row]) {}

}  // namespace zoravi
