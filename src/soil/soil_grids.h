#pragma once

#include <array>
#include <vector>

#include "framework/process/result.h"
#include "soil/cell_balance.h"
#include "soil/soil_inputs.h"

namespace zoravi {

/// The grids that the soil model registers; see SoilStores and SoilFluxes.
struct SoilGrids {
  /// Takes a row of the step into the outputs of the grids that Record records; called from the
  /// walk.
  void TakeRow(int row);
  /// Writes the grid files that are due in a step, but those of RecordRootZone.
  void Record(const ModelDate& date);
  /// The same for the grids of the root zone that the daily land-use update changes, after it.
  void RecordRootZone(const ModelDate& date);

  Result deficit;
  Result unsaturated_store;
  Result interflow_store;
  Result inactive_filling;
  Result inactive_capacity;
  Result wetted_share;
  Result old_root_filling;
  Result direct_runoff;
  Result interflow;
  Result peak_flow;  // the largest direct runoff so far
};

/// One row of the soil's grids, indexed by column. Loops that go through it can be vectorised.
class SoilRow {
 public:
  /// `scratch` is as for SoilInputs::RootDepths.
  SoilRow(int row, const SoilInputs& inputs, SoilGrids& grids, std::vector<float>& scratch);

  SoilColumn ColumnAt(int column) const {
    return {.root_capacity = root_capacity_[column],
            .root_depth = root_depth_[column],
            .drainable_porosity = drainable_porosity_[column],
            .conductivity = conductivity_[column],
            .deficit_offset = deficit_offset_[column]};
  }

  SoilStores StoresAt(int column) const {
    return {.root_filling = root_filling_[column],
            .old_root_filling = old_root_filling_[column],
            .deficit = deficit_[column],
            .unsaturated = unsaturated_[column],
            .interflow = interflow_[column],
            .inactive_filling = inactive_filling_[column],
            .inactive_capacity = inactive_capacity_[column],
            .wetted_share = wetted_share_[column]};
  }

  void SetStores(int column, const SoilStores& soil) const {
    root_filling_[column] = soil.root_filling;
    old_root_filling_[column] = soil.old_root_filling;
    deficit_[column] = soil.deficit;
    unsaturated_[column] = soil.unsaturated;
    interflow_[column] = soil.interflow;
    inactive_filling_[column] = soil.inactive_filling;
    inactive_capacity_[column] = soil.inactive_capacity;
    wetted_share_[column] = soil.wetted_share;
  }

 private:
  const float* root_capacity_;
  const float* root_depth_;
  const float* drainable_porosity_;
  const float* conductivity_;
  const float* deficit_offset_;

  float* root_filling_;
  float* old_root_filling_;
  float* deficit_;
  float* unsaturated_;
  float* interflow_;
  float* inactive_filling_;
  float* inactive_capacity_;
  float* wetted_share_;
};

}  // namespace zoravi
