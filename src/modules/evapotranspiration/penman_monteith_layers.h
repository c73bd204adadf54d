#pragma once

#include <vector>

#include "config/tables/parameter_tables.h"
#include "framework/grid/walk.h"
#include "framework/process/sun.h"
#include "modules/evapotranspiration/evapotranspiration_inputs.h"
#include "modules/evapotranspiration/evapotranspiration_results.h"
#include "modules/evapotranspiration/penman_monteith.h"
#include "modules/evapotranspiration/surface_radiation.h"

namespace zoravi {

/// Applies Penman-Monteith to a row of cells: for the night and for the day of a step, it passes
/// the energy down through the land-use layers to the soil. On open water, a lake takes the place
/// of the lowest layer and of the soil.
class PenmanMonteithLayers {
 public:
  /// The arguments must outlive the object.
  PenmanMonteithLayers(const Raster& raster, float step_minutes,
                       const EvapotranspirationSettings& settings, const ParameterTables& tables,
                       const EvapotranspirationInputs& inputs, EvapotranspirationResults& results);

  void BeginStep(const ModelDate& date, const Daylight& daylight);
  /// Sets the potential results of a row. Called from the parallel walk. In a step of more than
  /// half a day it also turns the temperature inputs into those of day and night.
  void ComputeRow(int row, const RadiationRow& light);

 private:
  /// What the passes over a row hand on to each other, by column.
  struct Columns {
    Columns(int count, int layer_count);

    // Of the step.
    std::vector<int> top_layer;     // the highest that is present, from 1
    std::vector<int> lowest_layer;  // that is present, from 1
    std::vector<int> water_layer;   // the lowest layer on open water, elsewhere 0
    std::vector<double> extinction;
    std::vector<double> lai_scale;       // s/m per unit of leaf area index above a layer
    std::vector<float> top_roughness;    // m: the roughness length of the top layer
    std::vector<double> top_resistance;  // s/m, aerodynamic
    // Of each layer in the step, by layer from 0 and then by column: the same by day and night.
    std::vector<std::vector<double>> absorbed_share;
    std::vector<std::vector<double>> conductance;  // m/s
    // Of a part of the step.
    std::vector<double> slope_ratio;
    std::vector<double> drying_power;
    // Of the next layer.
    std::vector<double> energy;  // mm that reach it
    std::vector<float> leaf_area_above;
  };

  void SplitTemperature(int row, const RadiationRow& light);
  void FindLayers(int row, Columns& columns) const;
  void FindWater(int row, Columns& columns) const;
  void FindAerodynamics(int row, Columns& columns) const;
  void FindCanopies(int row, Columns& columns) const;
  template <bool kIsDay>
  void AddPart(int row, const RadiationRow& light, Columns& columns);
  void FindAir(int row, DayPart part, const RadiationRow& light, Columns& columns) const;
  void AddLayer(int row, DayPart part, bool is_first, int layer, Columns& columns);
  void AddUpLayers(int row);
  void ComputeRow(int row, const RadiationRow& light, Columns& columns);

  const Raster& raster_;
  float step_minutes_;
  const EvapotranspirationSettings& settings_;
  const ParameterTable<MultilayerLanduseEntry>& multilayer_table_;
  const EvapotranspirationInputs& inputs_;
  EvapotranspirationResults& results_;
  std::vector<float> zeros_;  // a row, in place of an input that the run lacks
  PerThread<Columns> columns_;

  // Of the current step.
  Daylight daylight_;
  TemperatureAmplitude amplitude_{};
};

}  // namespace zoravi
