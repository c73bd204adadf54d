#include "modules/evapotranspiration/evapotranspiration.h"
#include "modules/evapotranspiration/water_supply.h"

namespace zoravi {

void Evapotranspiration::CalcSnowEvaporation(const ModelDate& date) {
  if (solid_snow_ == nullptr) return;
  run().ReportProgress("snow_evaporation", date);
  ForEachRow(raster(), [&](int row) {
    ForEachValidCell(raster(), row, [&](Cell cell) { EvaporateSnow(cell); });
    results_.snow_evaporation.SumRow(row);
  });
  results_.snow_evaporation.Record(date);
}

void Evapotranspiration::EvaporateSnow(Cell cell) {
  float& snow = (*solid_snow_)[cell];
  float evaporation = 0;
  if (snow > 0) {
    for (int layer = 1; layer <= results_.layer_count(); ++layer) {
      if (!HasLayer(layer, cell)) continue;
      evaporation += EvaporateFreely(results_.layers[layer].potential[cell], snow);
    }
    evaporation += EvaporateFreely(results_.potential_evaporation[cell], snow);
  }
  results_.snow_evaporation[cell] = evaporation;
}

}  // namespace zoravi
