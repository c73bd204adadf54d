#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/lake_settings.h"
#include "config/tables/parameter_tables.h"
#include "framework/grid/walk.h"
#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "modules/evapotranspiration/evapotranspiration_inputs.h"
#include "modules/evapotranspiration/evapotranspiration_results.h"
#include "modules/evapotranspiration/evapotranspiration_settings.h"
#include "modules/evapotranspiration/penman_monteith_layers.h"
#include "modules/evapotranspiration/surface_radiation.h"

namespace zoravi {

/// Computes what the weather could evaporate from each cell, and then, as the step goes on, how
/// much of that the snow cover, the lakes and the soil supply.
class Evapotranspiration : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "evapotranspiration";

  Evapotranspiration(RunContext& run, ModuleSection& section, const ParameterTables& tables);

  /// Null leaves the radiation as it is.
  void SetRadiationCorrectionGrid(const Grid* factor) { inputs_.terrain_factor = factor; }
  /// Null means that there is no snow model.
  void SetSolidSnowStorageGrid(Grid* snow) { solid_snow_ = snow; }
  /// With lakes on, registers the grid "lake_evaporation": the mm of a step that the layers take
  /// from the water of a lake cell, which is the loss that a lake books.
  void SetLakeSettings(const LakeSettings& lakes);

  /// Before the snow model.
  void CalcPotentialET(const ModelDate& date);
  /// The same, to share a walk with the parts that follow it.
  StepPart PotentialStep(const ModelDate& date);
  /// After the snow model: snow meets the demand first.
  void CalcSnowEvaporation(const ModelDate& date);
  StepPart SnowEvaporationStep(const ModelDate& date);
  /// After interception and the soil model: lakes and the soil meet what is left of it.
  void CalcRealET(const ModelDate& date);
  StepPart RealStep(const ModelDate& date);
  /// In place of CalcRealET, for a soil model that sets the real transpiration and evaporation
  /// itself: only adds up and records them.
  void SumRealET(const ModelDate& date);

  void FlushBuffers() { results_.FlushBuffers(); }

 private:
  /// Scratch space of the real evapotranspiration, by column.
  struct SupplyRow {
    explicit SupplyRow(int columns)
        : storage_before(columns + 1), dry_land(columns + 1), from_lakes(columns + 1) {}

    std::vector<float> storage_before;  // of the soil
    std::vector<float> dry_land;        // zeros, in place of the lake grids
    std::vector<float> from_lakes;      // in place of the lake evaporation, which then is none
  };

  EvapotranspirationSettings ReadSettings(ModuleSection& section, int layer_count) const;
  /// A row that is above no-data where the layer is present.
  const float* LanduseOf(int layer, int row) const {
    const Grid* landuse = landuse_[layer - 1];
    return landuse != nullptr ? (*landuse)[row] : everywhere_.data();
  }

  void BeginPotentialStep(const ModelDate& date);
  void ComputePotentialRow(int row);
  void ClearRow(int row);
  void ApplyDailyMethod(int row, const ModelDate& date, const Daylight& daylight,
                        const RadiationRow& light);

  void EvaporateSnow(int row);

  void BeginRealStep(const ModelDate& date);
  void EvaporateSoilAndLakes(int row, SupplyRow& supply);
  void AddInterceptionAndSnow(int row);

  EvapotranspirationSettings settings_;
  EvapotranspirationInputs inputs_;
  EvapotranspirationResults results_;
  Grid& soil_storage_;                // share of the capacity
  const Grid& soil_capacity_;         // mm: the available soil moisture
  std::vector<const Grid*> landuse_;  // from the top layer down; the daily methods may lack it
  std::vector<float> everywhere_;     // a row that then takes its place
  Grid* solid_snow_ = nullptr;        // mm
  Grid* lake_evaporation_ = nullptr;  // mm per step; only with lakes
  bool computes_real_ = false;        // a step has computed the real evaporation, as each one will
  /// mm per step; null without interception. That module is built later, so the first step looks.
  std::optional<const Grid*> interception_;

  struct PotentialStepTime {
    ModelDate date;
    Daylight daylight;  // at the time of the zone
  };
  PotentialStepTime potential_step_;

  SurfaceRadiation radiation_;
  PerThread<RadiationRow> light_;
  PerThread<SupplyRow> supply_;
  std::optional<PenmanMonteithLayers> penman_monteith_;  // only with that method
};

}  // namespace zoravi
