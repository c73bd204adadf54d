#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "modules/radiation/radiation_settings.h"
#include "modules/radiation/sub_steps.h"
#include "modules/radiation/terrain_shadows.h"

namespace zoravi {

/// Computes how much direct sunlight each cell receives, with its slope and in the shadows of the
/// terrain, compared with level and open ground; and from that factor, a corrected temperature.
class RadiationCorrection : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "radiation_correction";

  RadiationCorrection(RunContext& run, ModuleSection& section);

  void RunTimeStep(const ModelDate& date);
  /// The same, to share its last walk with the parts that follow it.
  StepPart Step(const ModelDate& date);

  /// The factor for evapotranspiration and snow; null unless the switch is 1. Any other switch but
  /// 0, negative ones too, runs the module without handing the factor on.
  const Grid* GetRadiationCorrectionGrid() const {
    return switch_value() == 1 ? &factor_.grid() : nullptr;
  }

 private:
  /// The normal of each cell's surface, in double precision: rounded to float, it would move the
  /// cosine of the incidence by up to several units in its last place.
  struct Normals {
    Matrix<double> east;
    Matrix<double> north;
    Matrix<double> up;
  };

  RadiationSettings ReadSettings(ModuleSection& section) const;
  Normals ComputeNormals() const;
  Result AddFactor() const;
  /// What a walk over the rows does besides adding a sub-step's sunlight.
  struct Walk {
    bool clears_factor = false;
    bool clears_shadow = false;
    bool finishes = false;  // normalises the factor and corrects the temperature
  };

  /// What the walk of a sub-step does to each row.
  enum class SubStepKind { kNight, kDay, kNoSun, kAllInOne };
  struct SubStep {
    SubStepKind kind = SubStepKind::kNoSun;
    Sunlight sun{};
    Walk walk{};
    bool walks = false;
  };

  void BeginStep(const ModelDate& date);
  void FinishRow(int row);
  void EndStep(const ModelDate& date);
  /// Runs all sub-steps of a recomputation but the walk of the last one.
  void Recompute(const ModelDate& date);
  void RunSubStep(const Sunlight& sun, Walk walk);
  /// Casts the shadows of a sub-step and says what its walk does.
  void PrepareSubStep(const Sunlight& sun, Walk walk);
  /// Whether the shadows of the sub-steps show only in the sunlight that they take and, those of
  /// the last one, in the grid. Then the walk of the step adds the sunlight of all sub-steps, row
  /// by row, and shadows that take no sunlight are not cast.
  bool AddsSubStepsInOneWalk() const;
  /// Casts the shadows of the sub-steps and marks them in `shaded_`.
  void MarkSubSteps();
  void AllSubStepsRow(int row);
  void SubStepRow(int row);
  /// The clearing and the finishing of a walk.
  void WalkRow(int row, Walk walk);
  void AddSunlight(int row, Sunlight sun);
  /// The same for all sub-steps at once, with their shadows in `shaded_`, from a factor of 0.
  void AddAllSunlight(int row);
  void NormaliseFactor(int row);
  void CorrectTemperature(int row);

  RadiationSettings settings_;
  const Grid& elevation_;  // m
  Normals normals_;
  const Grid* sunshine_;     // relative duration, 0 to 1; may be null
  const Grid* temperature_;  // °C; may be null

  Result factor_;                                // Wh/m² while the sub-steps are added up
  Result shadow_;                                // 1 shaded, 0 lit
  std::optional<Result> corrected_temperature_;  // °C
  std::optional<TerrainShadows> terrain_shadows_;

  float level_radiation_ = 0;  // Wh/m² on level, open ground in the step of the last recomputation
  int steps_since_recomputation_;
  bool has_shadows_ = false;  // whether shadow_ may hold any

  // Of the current step.
  bool recomputes_ = false;
  std::vector<Sunlight> suns_;  // of the sub-steps
  SubStep sub_step_;            // the one in work
  // When the sub-steps are added in one walk: bit k is set in the shadow of sub-step k.
  struct MarkedSunlight {
    Sunlight sun;
    int mark;  // the bit of its shadows; 0 without them
  };
  Matrix<int> shaded_;
  std::vector<MarkedSunlight> sunlit_;           // the sub-steps with sunlight
  std::vector<TerrainShadows::MarkedSun> cast_;  // the sub-steps that cast shadows
  ModelDate shadow_date_;                        // of the last sub-step
};

}  // namespace zoravi
