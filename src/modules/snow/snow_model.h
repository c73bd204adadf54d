#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/lake_settings.h"
#include "config/landuse/landuse_albedo.h"
#include "config/tables/parameter_tables.h"
#include "framework/grid/walk.h"
#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "modules/snow/glaciers.h"
#include "modules/snow/snow_inputs.h"
#include "modules/snow/snow_settings.h"

namespace zoravi {

/// Splits the precipitation into rain and snow, keeps the snow of each cell until it melts, and
/// sets the albedo. All water that goes on to the canopy and the soil is its outflow.
class SnowModel : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "snow_model";

  SnowModel(RunContext& run, ModuleSection& section, const ParameterTables& tables,
            std::unique_ptr<LanduseAlbedo> landuse_albedo);

  /// Without a grid, all slopes melt alike.
  void SetRadiationCorrectionGrid(const Grid* factor) { radiation_factor_ = factor; }
  /// No snow settles on open water.
  void SetLakeSettings(const LakeSettings& lakes) { lakes_ = lakes; }
  /// Without a table, the runoff of the glaciers goes only to its statistic.
  void SetGlacierRunoffTarget(SubbasinRunoff* target);
  /// In mm. Snow evaporation lowers it between the steps.
  Grid& GetSolidSnowStorageGrid() { return results_.solid.grid(); }

  void RunTimeStep(const ModelDate& date);
  /// The same, to share a walk with the parts before and after it, but for RecordSolidSnow.
  StepPart Step(const ModelDate& date);
  /// Writes the grids of the solid snow once the snow evaporation of the step has been taken from
  /// it, so that they hold the state of the end of the step, which a later run starts from.
  void RecordSolidSnow(const ModelDate& date) { results_.solid.Record(date); }
  void FlushBuffers();

  /// The glacier storages' section of the storage content file; empty without glaciers.
  std::string GlacierStorageSection() const {
    return glaciers_ ? glaciers_->StoredSection() : std::string();
  }
  /// When the snow starts from its stored grids, the glaciers go on from the storage content file.
  void ReadGlacierStorages(const std::string& path);

 private:
  enum Ground { kLand, kGlacier, kGroundCount };

  struct Results {
    Result solid;         // mm
    Result liquid;        // mm
    Result total;         // mm
    Result snow_days;     // the length of the step in days under a snow cover, else 0
    Result age;           // days since the surface was fresh
    Result snowfall;      // mm per step
    Result rain;          // mm per step
    Result outflow;       // mm per step
    Result melt_outflow;  // mm per step
  };

  SnowSettings ReadSettings(ModuleSection& section) const;
  Results AddResults() const;
  void CheckStoredAge() const;
  void RaiseRainTemperatureToMelting();

  void BeginStep(const ModelDate& date);
  void RunTimeStepRow(int row);
  void UpdateLand(int row, RowExtent span);
  void UpdateGlacier(int row, RowExtent span);
  void SetRates(int row, RowExtent span, const Grid& temperature);
  void TurnSnowOnLakesToRain(int row, RowExtent span);
  void AccumulateAndRefreeze(int row, RowExtent span, const Grid& temperature, float step_share);
  void AddPotentialMelt(int row, RowExtent span, const Grid& temperature, float step_share,
                        float* melt);
  void ApplyMelt(int row, RowExtent span, const float* melt);
  void UpdateCover(int row);
  void UpdateAlbedo(int row);

  MeltWeather WeatherAt(Cell cell, float temperature) const;
  SnowPack PackAt(Cell cell) const { return {results_.solid[cell], results_.liquid[cell]}; }
  void Store(Cell cell, SnowPack pack);
  void Store(Cell cell, SnowOutflow outflow);

  SnowSettings settings_;
  SnowInputs inputs_;
  std::unique_ptr<LanduseAlbedo> bare_albedo_;  // of the land use, for the day
  const Grid* radiation_factor_ = nullptr;
  LakeSettings lakes_;

  Results results_;
  ResultList recorded_;
  GridStatistic albedo_statistic_;
  std::optional<Glaciers> glaciers_;
  ZoneMap grounds_;  // kLand and kGlacier

  // Of the current step.
  MeltStep step_{};
  Daylight daylight_;
  PerThread<std::vector<float>> potential_melt_;  // mm, by column of the row in work
};

}  // namespace zoravi
