#include "modules/evapotranspiration/evapotranspiration.h"

namespace zoravi {

void Evapotranspiration::SumRealET(const ModelDate& date) {
  BeginRealStep(date);
  ForEachRow(raster(), [&](int row) {
    ForEachValidCell(raster(), row, [&](Cell cell) {
      for (int layer = 1; layer <= results_.layer_count(); ++layer) {
        if (!HasLayer(layer, cell)) results_.layers[layer].real[cell] = 0;
      }
      AddInterceptionAndSnow(cell);
    });
    results_.of_real_step.SumRow(row);
  });
  results_.of_real_step.Record(date);
}

}  // namespace zoravi
