#pragma once

#include <string_view>
#include <vector>

#include "config/tables/parameter_tables.h"
#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "modules/interception/interception_settings.h"

namespace zoravi {

/// Passes the water that leaves the snow cover, or the precipitation, down through the land-use
/// layers of each cell. What evaporates on the way is taken off the potential transpiration.
class Interception : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "interception_model";

  Interception(RunContext& run, ModuleSection& section, const ParameterTables& tables);

  void RunTimeStep(const ModelDate& date);
  /// The same, to share a walk with the parts before and after it.
  StepPart Step(const ModelDate& date);
  void FlushBuffers() { results_.FlushBuffers(); }

 private:
  struct Vegetation {
    const Grid& landuse;  // no-data where the layer is absent
    const Grid& leaf_area_index;
    const Grid& cover;
    Grid film_depth{};  // mm per unit of leaf area index; negative where the layer has no leaves
  };
  struct Demand {
    Grid& transpiration;     // mm per step
    const Grid& wet_canopy;  // mm per step
  };
  struct Balance {
    Result storage;      // mm
    Result evaporation;  // mm per step
    Result throughfall;  // mm per step
  };

  void FindInputs(int layer_count);
  Grid MapFilmDepth(const Grid& landuse, const ParameterTables& tables) const;
  void AddBalance(int layer);

  void InterceptRow(int row);
  void StartTotals(int row);
  void InterceptLayer(int row, int layer);
  void ReduceTranspiration(int row, int layer);

  InterceptionSettings settings_;
  const Grid* water_ = nullptr;  // mm per step

  std::vector<Vegetation> vegetation_;  // from the top layer down
  // Entry 0 is the total of the cell, entry k the k-th layer.
  std::vector<Demand> demands_;
  std::vector<Balance> balances_;
  ResultList results_;
};

}  // namespace zoravi
