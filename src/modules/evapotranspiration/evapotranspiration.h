#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/lake_settings.h"
#include "config/tables/parameter_tables.h"
#include "framework/grid/walk.h"
#include "framework/process/process_module.h"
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
  void SetLakeSettings(const LakeSettings& lakes);

  /// Before the snow model.
  void CalcPotentialET(const ModelDate& date);
  /// After the snow model: snow meets the demand first.
  void CalcSnowEvaporation(const ModelDate& date);
  /// After interception and the soil model: lakes and the soil meet what is left of it.
  void CalcRealET(const ModelDate& date);
  /// In place of CalcRealET, for a soil model that sets the real transpiration and evaporation
  /// itself: only adds up and records them.
  void SumRealET(const ModelDate& date);

  void FlushBuffers() { results_.FlushBuffers(); }

 private:
  EvapotranspirationSettings ReadSettings(ModuleSection& section, int layer_count) const;
  bool HasLayer(int layer, Cell cell) const {
    const Grid* landuse = landuse_[layer - 1];
    return landuse == nullptr || (*landuse)[cell] > raster().nodata();
  }

  void ClearRow(int row);
  void ApplyDailyMethod(int row, const ModelDate& date, const Daylight& daylight,
                        const RadiationRow& light);

  void EvaporateSnow(Cell cell);

  void BeginRealStep(const ModelDate& date);
  bool IsLake(Cell cell) const;
  void EvaporateSoilAndLakes(Cell cell);
  void AddInterceptionAndSnow(Cell cell);

  EvapotranspirationSettings settings_;
  EvapotranspirationInputs inputs_;
  EvapotranspirationResults results_;
  Grid& soil_storage_;                // share of the capacity
  const Grid& soil_capacity_;         // mm: the available soil moisture
  std::vector<const Grid*> landuse_;  // from the top layer down; null for one that is everywhere
  Grid* solid_snow_ = nullptr;        // mm
  /// mm per step; null without interception. That module is built later, so the first step looks.
  std::optional<const Grid*> interception_;

  SurfaceRadiation radiation_;
  PerThread<RadiationRow> light_;
  std::optional<PenmanMonteithLayers> penman_monteith_;  // only with that method
};

}  // namespace zoravi
