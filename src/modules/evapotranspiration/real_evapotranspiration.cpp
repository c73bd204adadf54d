#include "modules/evapotranspiration/evapotranspiration.h"
#include "modules/evapotranspiration/water_supply.h"

namespace zoravi {

void Evapotranspiration::CalcRealET(const ModelDate& date) {
  BeginRealStep(date);
  ForEachRow(raster(), [&](int row) {
    ForEachValidCell(raster(), row, [&](Cell cell) { EvaporateSoilAndLakes(cell); });
    results_.of_real_step.SumRow(row);
  });
  results_.of_real_step.Record(date);
}

void Evapotranspiration::BeginRealStep(const ModelDate& date) {
  run().ReportProgress("real evapotranspir.", date);
  if (!interception_) interception_ = FindGrid(LayerGridName("interception_evaporation", 0));
}

/// A lake that has fallen to 1 mm leaves the remaining demands to the soil.
bool Evapotranspiration::IsLake(Cell cell) const {
  const LakeSettings& lakes = inputs_.lakes;
  return lakes.switch_value == 1 && (*lakes.codes)[cell] != raster().nodata() &&
         (*lakes.ponding)[cell] > 1;
}

void Evapotranspiration::EvaporateSoilAndLakes(Cell cell) {
  const float capacity = soil_capacity_[cell];
  float& storage = soil_storage_[cell];
  const float storage_before = storage;

  float& total = results_.layers[0].real[cell];
  total = 0;
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    float& demand = results_.layers[layer].potential[cell];
    float& transpiration = results_.layers[layer].real[cell];
    if (!HasLayer(layer, cell)) {
      transpiration = 0;
    } else if (IsLake(cell)) {
      transpiration = EvaporateFreely(demand, (*inputs_.lakes.ponding)[cell]);
    } else {
      transpiration =
          DrawFromSoil(StressedTranspiration(demand, storage_before), capacity, storage);
    }
    total += transpiration;
  }
  results_.real_evaporation[cell] =
      IsLake(cell) ? 0 : DrawFromSoil(results_.potential_evaporation[cell], capacity, storage);
  AddInterceptionAndSnow(cell);
  total += results_.real_evaporation[cell];
}

void Evapotranspiration::AddInterceptionAndSnow(Cell cell) {
  float& total = results_.layers[0].real[cell];
  if (const Grid* interception = *interception_) total += (*interception)[cell];
  total += results_.snow_evaporation[cell];
}

}  // namespace zoravi
