#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/grid/walk.h"
#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "soil/soil_grids.h"

namespace zoravi {

struct InfiltrationSettings {
  int switch_value;  // not 0; only 1 computes anything
  ResultSettings excess;
  GridOutputSettings at_capacity;
  float macropores;  // the share of the excess that they take
};

/// Takes the water that the surface cannot absorb out of the soil model's input, ahead of each soil
/// step. The soil model owns it.
class Infiltration {
 public:
  static constexpr std::string_view kSection = "infiltration_model";

  /// Announces the section and reads it; nothing when its switch is 0. `soil` is the section of the
  /// soil model, whose time step it must have when that model is on.
  static std::optional<InfiltrationSettings> ReadSettings(RunContext& run,
                                                          const ModuleSection& soil);

  /// The soil model's, which all must outlive the infiltration.
  struct Parts {
    std::string_view module;
    const Zoning& subbasins;
    const SoilInputs& inputs;
    SoilGrids& grids;
  };

  Infiltration(RunContext& run, const InfiltrationSettings& settings, const Parts& soil);

  void RunTimeStep(const ModelDate& date);
  /// The same, to share a walk with the soil model.
  StepPart Step(const ModelDate& date);
  void FlushBuffers() { excess_.FlushBuffer(); }

  /// mm per step
  Grid& excess() { return excess_.grid(); }

 private:
  void InfiltrateRow(int row);

  RunContext& run_;
  InfiltrationSettings settings_;
  const SoilInputs& inputs_;
  SoilGrids& grids_;

  Grid& fillable_porosity_;
  Result excess_;
  Result at_capacity_;  // 1 where the surface was saturated in the last step, else 0
  Grid suction_;        // mm
  ZoneMap stretches_;   // zone 1 is glacier
  PerThread<std::vector<float>> root_depths_;
};

/// The infiltration of a run without the soil model, whose switch is neither 0 nor 1: it registers
/// its grids and heads its statistic, over the zones of the zone grid, and computes nothing.
class InfiltrationWithoutSoilModel {
 public:
  InfiltrationWithoutSoilModel(RunContext& run, const InfiltrationSettings& settings,
                               std::string_view module);

 private:
  Result excess_;
  Result at_capacity_;
};

}  // namespace zoravi
