/*
 * Settles the real evapotranspiration of a step: each row first gets zeros in layers without land
 * use, then interception and snow, then its sums, which are recorded once the walk ends.
 */
#include "modules/evapotranspiration/evapotranspiration.h"

namespace zoravi {

void Evapotranspiration::SumRealET(const ModelDate& date) {
  BeginRealStep(date);
  ForEachRow(raster(), [&](int row) {
    for (int layer = 1; layer <= results_.layer_count(); ++layer) {
      const float* landuse = LanduseOf(layer, row);
      ForEachValidCell(raster(), row, [&](Cell cell) {
        if (landuse[cell.column] <= raster().nodata()) results_.layers[layer].real[cell] = 0;
      });
    }
    AddInterceptionAndSnow(row);
    results_.of_real_step.SumRow(row);
  });
  results_.of_real_step.Record(date);
}

}  // namespace zoravi
