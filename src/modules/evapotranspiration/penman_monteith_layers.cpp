/*
 * Works out, one row of cells at a time, what the leaves of each layer, wet or dry, and the soil
 * could evaporate in a step. The first passes find the layers, lakes, wind and leaves, which hold
 * for the whole step, and leave them in columns that belong to the thread. Night and day then
 * follow as two parts, each of which sends its energy down the layers and adds to the results. A
 * last pass removes dew from the leaves and forms the totals in layer 0. `BeginStep` has to come
 * before the rows of a step.
 */
#include "modules/evapotranspiration/penman_monteith_layers.h"

#include <algorithm>

#include "framework/base/vectorised.h"
#include "modules/evapotranspiration/vapor_pressure.h"

// The loops over the cells compute every case and then choose, so that they can be vectorised.

namespace zoravi {
namespace {

/// A smaller part of a step is left out.
constexpr double kShortestPart = 0.01;

/// What the earlier parts of the step have added to a sum: 0 in the first part, so that the sums of
/// the last step need no clearing.
float SumOfEarlierParts(bool is_first, float sum) { return ZeroUnless(!is_first, sum); }

}  // namespace

// Each vector has one element more than the raster has columns, so that a column number up to and
// including `count` is a valid index. Extinction and leaf area scale start from the defaults of a
// table entry, which stay in force when there is no multilayer land-use grid.
PenmanMonteithLayers::Columns::Columns(int count, int layer_count)
    : top_layer(count + 1),
      lowest_layer(count + 1),
      water_layer(count + 1),
      extinction(count + 1, MultilayerLanduseEntry().k_extinct),
      lai_scale(count + 1, MultilayerLanduseEntry().lai_scale),
      top_roughness(count + 1),
      top_resistance(count + 1),
      absorbed_share(layer_count, std::vector<double>(count + 1)),
      conductance(layer_count, std::vector<double>(count + 1)),
      slope_ratio(count + 1),
      drying_power(count + 1),
      energy(count + 1),
      leaf_area_above(count + 1) {}

// The layer count is read here to size the columns of each layer, so `results` must have its
// layers by now.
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
      zeros_(raster.columns() + 1),
      columns_(Columns(raster.columns(), results.layer_count())) {}

void PenmanMonteithLayers::BeginStep(const ModelDate& date, const Daylight& daylight) {
  daylight_ = daylight;
  amplitude_ = settings_.temperature_amplitudes.On(date);
}

ZORAVI_VECTORISED void PenmanMonteithLayers::ComputeRow(int row, const RadiationRow& light,
                                                        Columns& columns) {
  // This changes the temperature grids in place, so a second call for the same row in a step would
  // move day and night further apart. It comes first because both parts read these grids.
  if (settings_.SplitsTemperature(step_minutes_)) SplitTemperature(row, light);
  FindLayers(row, columns);
  FindAerodynamics(row, columns);
  FindCanopies(row, columns);
  // Night goes before day, as `AddPart` lets the day start the sums from 0 only where the night is
  // too short to count.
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

/// The wind meets the highest layer that is present: where the layers above it are absent, the one
/// below them is the top of the vegetation. Where none is present, the first layer is the top.
void PenmanMonteithLayers::FindLayers(int row, Columns& columns) const {
  const float nodata = raster_.nodata();
  const float* first_roughnesses = inputs_.vegetation[0].roughness_length[row];
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    columns.top_layer[column] = 1;
    columns.lowest_layer[column] = 1;
    columns.top_roughness[column] = first_roughnesses[column];
  });
  // The loop runs from the lowest layer up, so that the last present layer to write is the
  // highest. With layers 2 and 3 present out of three, layer 3 sets top and lowest to 3, layer 2
  // moves the top to 2, and the absent layer 1 changes nothing.
  for (int layer = results_.layer_count(); layer >= 1; --layer) {
    const VegetationLayer& vegetation = inputs_.vegetation[layer - 1];
    const float* landuses = vegetation.landuse[row];
    const float* roughnesses = vegetation.roughness_length[row];
    ForEachIndependentCell(raster_, row, [&](Cell cell) {
      const int column = cell.column;
      const bool is_present = landuses[column] > nodata;
      const float roughness = roughnesses[column];
      int& top = columns.top_layer[column];
      top = is_present ? layer : top;
      int& lowest = columns.lowest_layer[column];
      lowest = std::max(lowest, is_present ? layer : 0);
      float& top_roughness = columns.top_roughness[column];
      top_roughness = is_present ? roughness : top_roughness;
    });
  }
  FindWater(row, columns);
}

// Relies on the lowest layers that `FindLayers` has just found. Layers count from 1, so a 0
// matches none of them and the whole cell is treated as land. Layers above that of the lake keep
// their vegetation.
void PenmanMonteithLayers::FindWater(int row, Columns& columns) const {
  const LakeSettings& lakes = inputs_.lakes;
  if (lakes.codes == nullptr) {
    ForEachIndependentCell(raster_, row, [&](Cell cell) { columns.water_layer[cell.column] = 0; });
    return;
  }
  const float* codes = (*lakes.codes)[row];
  const float* pondings = (*lakes.ponding)[row];
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    const bool is_water = LakeSettings::IsOpenWater(codes[column], pondings[column]);
    const int lowest = columns.lowest_layer[column];
    columns.water_layer[column] = is_water ? lowest : 0;
  });
}

void PenmanMonteithLayers::FindAerodynamics(int row, Columns& columns) const {
  const float water_roughness = inputs_.lakes.roughness_length;
  const float* wind_speeds = (*inputs_.wind_speed)[row];
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    // The lake sets the roughness only where no vegetation stands above it: with layer 1 present
    // over a lake in layer 2, the wind still meets the roughness of layer 1.
    const bool is_water = columns.water_layer[column] == columns.top_layer[column];
    const float land_roughness = columns.top_roughness[column];
    columns.top_resistance[column] =
        AerodynamicResistance(is_water ? water_roughness : land_roughness, wind_speeds[column]);
  });
  if (inputs_.multilayer_landuse == nullptr) return;
  const float* positions = (*inputs_.multilayer_landuse)[row];
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const auto& entry = multilayer_table_.AtPosition(positions[cell.column]);
    columns.extinction[cell.column] = entry.k_extinct;
    columns.lai_scale[cell.column] = entry.lai_scale;
  });
}

/// What the leaves of each layer take of the energy and do to the wind, by day as by night.
void PenmanMonteithLayers::FindCanopies(int row, Columns& columns) const {
  const float nodata = raster_.nodata();
  ForEachIndependentCell(raster_, row,
                         [&](Cell cell) { columns.leaf_area_above[cell.column] = 0; });
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    const VegetationLayer& vegetation = inputs_.vegetation[layer - 1];
    const float* leaf_area_indices = vegetation.leaf_area_index[row];
    const float* covers = vegetation.cover[row];
    double* const absorbed_shares = columns.absorbed_share[layer - 1].data();
    double* const conductances = columns.conductance[layer - 1].data();
    ForEachIndependentCell(raster_, row, [&](Cell cell) {
      const int column = cell.column;
      const bool is_present = vegetation.landuse[cell] > nodata;
      const bool is_land = is_present & (columns.water_layer[column] != layer);
      const float leaf_area_index = ZeroUnless(is_land, leaf_area_indices[column]);
      const float cover = ZeroUnless(is_land, covers[column]);
      // The layer's own leaves are added only afterwards, so that just those above it slow its
      // wind. With a top resistance of 50 s/m, a scale of 20 and a leaf area index of 3 in layer
      // 1, layer 1 gets 1/50 m/s and layer 2 gets 1/(50 + 20 * 3) = 1/110 m/s.
      conductances[column] =
          LayerConductance(columns.top_resistance[column], columns.lai_scale[column],
                           columns.leaf_area_above[column]);
      absorbed_shares[column] = AbsorbedShare(leaf_area_index, cover, columns.extinction[column]);
      columns.leaf_area_above[column] += leaf_area_index;
    });
  }
}

template <bool kIsDay>
void PenmanMonteithLayers::AddPart(int row, const RadiationRow& light, Columns& columns) {
  const double fraction = kIsDay ? daylight_.day_fraction : daylight_.night_fraction;
  // If the night takes 0.005 of the step, it is skipped, and the day becomes the first part, which
  // has to overwrite the sums left from the last step.
  if (fraction < kShortestPart) return;
  const DayPart part{.is_day = kIsDay, .fraction = fraction, .minutes = step_minutes_ * fraction};
  // The day or the night is long enough, as they fill the step.
  const bool is_first = !kIsDay || daylight_.night_fraction < kShortestPart;
  // Sets the energy afresh for this part. The loop below passes it on from layer to layer, so the
  // layers must run from 1 downwards.
  FindAir(row, part, light, columns);
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    AddLayer(row, part, is_first, layer, columns);
  }
}

void PenmanMonteithLayers::FindAir(int row, DayPart part, const RadiationRow& light,
                                   Columns& columns) const {
  // A missing grid reads as zeros, and the formulas below cope with that: a pressure of 0 falls
  // back to the barometric one, and an elevation of 0 is sea level.
  const auto row_of = [&](const Grid* grid) { return grid ? (*grid)[row] : zeros_.data(); };
  const float* temperatures = row_of(part.is_day ? inputs_.temperature : inputs_.night_temperature);
  const float* pressures = row_of(inputs_.air_pressure);
  // Of these two, one is a row of zeros.
  const float* vapor_pressures = row_of(inputs_.vapor_pressure);
  const float* humidities = row_of(inputs_.vapor_pressure ? nullptr : inputs_.air_humidity);
  const float* elevations = row_of(inputs_.elevation);
  const double overcast_share = settings_.sunshine_relation.DiffuseShare();

  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    const float temperature = temperatures[column];
    const double barometric = BarometricPressure(elevations[column], temperature);
    const double pressure = pressures[column] > 0 ? pressures[column] : barometric;
    const double saturation = SaturationVaporPressureOverWater(temperature);
    // At least one of the two terms is 0, so the sum picks the input there is: a humidity of 0.7
    // at a saturation of 20 hPa gives 14 hPa. The lower bound keeps the square root in
    // `LongWaveLoss` defined.
    const double vapor = std::max(vapor_pressures[column] + humidities[column] * saturation, 0.0);
    const double short_wave = (1.0 - light.albedo[column]) * results_.radiation[cell];
    const double long_wave =
        LongWaveLoss(temperature, vapor, light.sunshine[column], overcast_share, part);

    columns.slope_ratio[column] = SlopeRatio(temperature, pressure);
    columns.drying_power[column] = DryingPower(temperature, saturation - vapor, part);
    columns.energy[column] =
        RadiationBalance(short_wave, long_wave, part) / LatentHeat(temperature);
  });
  if (!inputs_.radiation_is_net) return;
  // A measured balance takes the place of the estimate, and the parts share it by their lengths.
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    // At 20 °C, 1 mm takes about 681.5 Wh/m², so a balance of 3407 Wh/m² gives a night of 0.4 of
    // the step about 2 mm.
    columns.energy[cell.column] =
        (*inputs_.radiation)[cell] * part.fraction / LatentHeat(temperatures[cell.column]);
  });
}

void PenmanMonteithLayers::AddLayer(int row, DayPart part, bool is_first, int layer,
                                    Columns& columns) {
  const VegetationLayer& vegetation = inputs_.vegetation[layer - 1];
  const float* leaf_area_indices = vegetation.leaf_area_index[row];
  const float* covers = vegetation.cover[row];
  const float* canopy_resistances = vegetation.canopy_resistance[row];
  const float* wet_canopy_resistances = vegetation.wet_canopy_resistance[row];
  const float* soil_resistances = (*inputs_.soil_resistance)[row];
  EvapotranspirationResults::Layer& result = results_.layers[layer];
  const float nodata = raster_.nodata();
  // The soil has one sum for all layers, unlike the leaves, so only layer 1 of the first part may
  // start it from 0. The other layers add to it, and just the lowest one, if on land, adds
  // anything but 0.
  const bool soil_is_first = is_first && layer == 1;
  const double* const absorbed_shares = columns.absorbed_share[layer - 1].data();
  const double* const conductances = columns.conductance[layer - 1].data();

  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    const bool is_present = vegetation.landuse[cell] > nodata;
    const bool is_land = is_present & (columns.water_layer[column] != layer);
    // Where no layer is present, `lowest_layer` is 1 but `is_present` is false, so the cell gets
    // no soil evaporation.
    const bool has_soil = is_land & (columns.lowest_layer[column] == layer);
    const float leaf_area_index = ZeroUnless(is_land, leaf_area_indices[column]);
    const float cover = ZeroUnless(is_land, covers[column]);
    const double canopy_resistance = CanopyResistance(
        ZeroUnless(is_land, canopy_resistances[column]), leaf_area_index, cover, part);

    const LayerAir air{.slope_ratio = columns.slope_ratio[column],
                       .drying_power = columns.drying_power[column],
                       .conductance = conductances[column]};
    const LayerEnergy energy =
        SplitEnergy(columns.energy[column], absorbed_shares[column], is_land);
    // Of 4 mm at a share of 0.6, a layer on land keeps 2.4 mm and hands on 1.6 mm. Of a loss of 1
    // mm at night it bears 0.6 mm and hands on 0, so the layers below and the soil have no loss to
    // bear.
    columns.energy[column] = energy.passed;

    float& potential = result.potential[cell];
    // The condition is `is_present` and not `is_land`, because a lake has potential evaporation
    // too, though it adds nothing to the wet canopy below.
    potential = SumOfEarlierParts(is_first, potential) +
                ZeroUnless(is_present, PenmanMonteith(air, energy.absorbed, canopy_resistance));
    float& wet_canopy = result.wet_canopy[cell];
    wet_canopy =
        SumOfEarlierParts(is_first, wet_canopy) +
        ZeroUnless(is_land, PenmanMonteith(air, energy.absorbed, wet_canopy_resistances[column]));
    float& soil = results_.potential_evaporation[cell];
    soil = SumOfEarlierParts(soil_is_first, soil) +
           ZeroUnless(has_soil, PenmanMonteith(air, energy.passed, soil_resistances[column]));
  });
}

/// Dew on the leaves does not count; that on the soil does.
void PenmanMonteithLayers::AddUpLayers(int row) {
  EvapotranspirationResults::Layer& total = results_.layers[0];
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    EvapotranspirationResults::Layer& result = results_.layers[layer];
    const bool is_first = layer == 1;
    ForEachIndependentCell(raster_, row, [&](Cell cell) {
      // The cut comes after night and day are summed, so that dew offsets evaporation within a
      // step: -0.2 mm by night and 1 mm by day give 0.8 mm, while -0.3 mm and 0.1 mm give 0.
      result.potential[cell] = std::max(result.potential[cell], 0.F);
      result.wet_canopy[cell] = std::max(result.wet_canopy[cell], 0.F);
      total.potential[cell] =
          SumOfEarlierParts(is_first, total.potential[cell]) + result.potential[cell];
      total.wet_canopy[cell] =
          SumOfEarlierParts(is_first, total.wet_canopy[cell]) + result.wet_canopy[cell];
    });
  }
  // The soil joins the potential total but not that of the wet canopy. Its share can be negative
  // and then lowers the total.
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    total.potential[cell] += results_.potential_evaporation[cell];
  });
}

}  // namespace zoravi
