#include "modules/evapotranspiration/penman_monteith_layers.h"

#include <algorithm>

#include "framework/base/vectorised.h"
#include "modules/evapotranspiration/vapor_pressure.h"

// The loops over the cells compute every case and then choose, so that they can be vectorised.

namespace zoravi {
namespace {

/// A smaller part of a step is left out.
constexpr double kShortestPart = 0.01;

}  // namespace

PenmanMonteithLayers::Columns::Columns(int count)
    : lowest_layer(count + 1),
      water_layer(count + 1),
      extinction(count + 1, MultilayerLanduseEntry().k_extinct),
      shelter(count + 1, MultilayerLanduseEntry().lai_scale),
      top_resistance(count + 1),
      slope_ratio(count + 1),
      drying_power(count + 1),
      energy(count + 1),
      leaf_area_above(count + 1) {}

PenmanMonteithLayers::PenmanMonteithLayers(const Raster& raster, float step_minutes,
                                           const EvapotranspirationSettings& settings,
                                           const ParameterTables& tables,
                                           const EvapotranspirationInputs& inputs,
                                           EvapotranspirationResults& results)
    : raster_(raster),
      step_minutes_(step_minutes),
      settings_(settings),
      multilayer_table_(tables.multilayer),
      inputs_(inputs),
      results_(results),
      no_pressure_(raster.columns() + 1),
      columns_(Columns(raster.columns())) {}

void PenmanMonteithLayers::BeginStep(const ModelDate& date, const Daylight& daylight) {
  daylight_ = daylight;
  amplitude_ = settings_.temperature_amplitudes.On(date);
}

ZORAVI_VECTORISED void PenmanMonteithLayers::ComputeRow(int row, const RadiationRow& light,
                                                        Columns& columns) {
  if (settings_.SplitsTemperature(step_minutes_)) SplitTemperature(row, light);
  FindLayers(row, columns);
  FindAerodynamics(row, columns);
  AddPart</*kIsDay=*/false>(row, light, columns);
  AddPart</*kIsDay=*/true>(row, light, columns);
  AddUpLayers(row);
}

void PenmanMonteithLayers::ComputeRow(int row, const RadiationRow& light) {
  ComputeRow(row, light, columns_.Local());
}

void PenmanMonteithLayers::SplitTemperature(int row, const RadiationRow& light) {
  ForEachIndependentCell(raster_, row, [&, amplitude = amplitude_](Cell cell) {
    const float range =
        amplitude.At((*inputs_.elevation)[cell], light.relative_radiation[cell.column]);
    (*inputs_.temperature)[cell] += amplitude.day_share * range;
    (*inputs_.night_temperature)[cell] -= amplitude.night_share * range;
  });
}

void PenmanMonteithLayers::FindLayers(int row, Columns& columns) const {
  const float nodata = raster_.nodata();
  ForEachIndependentCell(raster_, row, [&](Cell cell) { columns.lowest_layer[cell.column] = 1; });
  for (int layer = 2; layer <= results_.layer_count(); ++layer) {
    const Grid& landuse = inputs_.vegetation[layer - 1].landuse;
    ForEachIndependentCell(raster_, row, [&](Cell cell) {
      int& lowest = columns.lowest_layer[cell.column];
      lowest = std::max(lowest, landuse[cell] > nodata ? layer : 0);
    });
  }
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int lowest = columns.lowest_layer[cell.column];
    columns.water_layer[cell.column] = inputs_.lakes.IsOpenWater(cell) ? lowest : 0;
  });
}

void PenmanMonteithLayers::FindAerodynamics(int row, Columns& columns) const {
  const float water_roughness = inputs_.lakes.roughness_length;
  const Grid& top_roughness = inputs_.vegetation.front().roughness_length;
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const float land_roughness = top_roughness[cell];
    const bool is_water = columns.water_layer[cell.column] == 1;
    columns.top_resistance[cell.column] = AerodynamicResistance(
        is_water ? water_roughness : land_roughness, (*inputs_.wind_speed)[cell]);
  });
  if (inputs_.multilayer_landuse == nullptr) return;
  ForEachValidCell(raster_, row, [&](Cell cell) {
    const auto& entry = multilayer_table_.AtPosition((*inputs_.multilayer_landuse)[cell]);
    columns.extinction[cell.column] = entry.k_extinct;
    columns.shelter[cell.column] = entry.lai_scale;
  });
}

template <bool kIsDay>
void PenmanMonteithLayers::AddPart(int row, const RadiationRow& light, Columns& columns) {
  const double fraction = kIsDay ? daylight_.day_fraction : daylight_.night_fraction;
  if (fraction < kShortestPart) return;
  const DayPart part{.is_day = kIsDay, .fraction = fraction, .minutes = step_minutes_ * fraction};
  FindAir(row, part, light, columns);
  for (int layer = 1; layer <= results_.layer_count(); ++layer) AddLayer(row, part, layer, columns);
}

void PenmanMonteithLayers::FindAir(int row, DayPart part, const RadiationRow& light,
                                   Columns& columns) const {
  const bool has_vapor_pressure = inputs_.vapor_pressure != nullptr;
  const bool is_net = inputs_.radiation_is_net;
  const float* temperatures =
      (*(part.is_day ? inputs_.temperature : inputs_.night_temperature))[row];
  const float* moistures =
      (*(has_vapor_pressure ? inputs_.vapor_pressure : inputs_.air_humidity))[row];
  const float* radiations = is_net ? (*inputs_.radiation)[row] : results_.radiation[row];
  const float* pressures =
      inputs_.air_pressure != nullptr ? (*inputs_.air_pressure)[row] : no_pressure_.data();
  const double overcast_share = settings_.sunshine_relation.DiffuseShare();

  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    const float temperature = temperatures[column];
    const double barometric = BarometricPressure((*inputs_.elevation)[cell], temperature);
    const double pressure = pressures[column] > 0 ? pressures[column] : barometric;
    const double saturation = SaturationVaporPressureOverWater(temperature);
    const double vapor = std::max(moistures[column] * (has_vapor_pressure ? 1 : saturation), 0.0);

    const double radiation = radiations[column];
    const double loss =
        LongWaveLoss(temperature, vapor, light.sunshine[column], overcast_share, part);
    const double balance = RadiationBalance((1.0 - light.albedo[column]) * radiation, loss, part);

    columns.slope_ratio[column] = SlopeRatio(temperature, pressure);
    columns.drying_power[column] = DryingPower(temperature, saturation - vapor, part);
    columns.energy[column] =
        (is_net ? radiation * part.fraction : balance) / LatentHeat(temperature);
    columns.leaf_area_above[column] = 0;
  });
}

void PenmanMonteithLayers::AddLayer(int row, DayPart part, int layer, Columns& columns) {
  const VegetationLayer& vegetation = inputs_.vegetation[layer - 1];
  EvapotranspirationResults::Layer& result = results_.layers[layer];
  const float nodata = raster_.nodata();

  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    const bool is_present = vegetation.landuse[cell] > nodata;
    const bool is_land = is_present & (columns.water_layer[column] != layer);
    const bool has_soil = is_land & (columns.lowest_layer[column] == layer);
    const auto on_land = [&](float value) { return is_land ? value : 0; };
    const float leaf_area_index = on_land(vegetation.leaf_area_index[cell]);
    const float cover = on_land(vegetation.cover[cell]);
    const double canopy_resistance =
        CanopyResistance(on_land(vegetation.canopy_resistance[cell]), leaf_area_index, cover, part);

    const LayerAir air{
        .slope_ratio = columns.slope_ratio[column],
        .drying_power = columns.drying_power[column],
        .conductance = 1 / (columns.top_resistance[column] +
                            columns.shelter[column] * columns.leaf_area_above[column])};
    const double energy = columns.energy[column];
    const auto absorbed = static_cast<float>(
        energy * AbsorbedShare(leaf_area_index, cover, columns.extinction[column]));
    const float passed = std::max(static_cast<float>(energy - absorbed), 0.F);
    columns.energy[column] = passed;
    columns.leaf_area_above[column] += leaf_area_index;

    const float transpiration = PenmanMonteith(air, absorbed, canopy_resistance);
    const float wet_canopy = PenmanMonteith(air, absorbed, vegetation.wet_canopy_resistance[cell]);
    const float soil = PenmanMonteith(air, passed, (*inputs_.soil_resistance)[cell]);
    result.potential[cell] += is_present ? transpiration : 0;
    result.wet_canopy[cell] += on_land(wet_canopy);
    results_.potential_evaporation[cell] += has_soil ? soil : 0;
  });
}

/// Dew on the leaves does not count; that on the soil does.
void PenmanMonteithLayers::AddUpLayers(int row) {
  EvapotranspirationResults::Layer& total = results_.layers[0];
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    EvapotranspirationResults::Layer& result = results_.layers[layer];
    ForEachIndependentCell(raster_, row, [&](Cell cell) {
      result.potential[cell] = std::max(result.potential[cell], 0.F);
      result.wet_canopy[cell] = std::max(result.wet_canopy[cell], 0.F);
      total.potential[cell] += result.potential[cell];
      total.wet_canopy[cell] += result.wet_canopy[cell];
    });
  }
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    total.potential[cell] += results_.potential_evaporation[cell];
  });
}

}  // namespace zoravi
