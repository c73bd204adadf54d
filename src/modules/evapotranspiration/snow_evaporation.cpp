/*
 * Lets the snow meet the potential demand of the layers and then of the soil, and sums per cell
 * what it gives. The step does this row by row and records the result at the end. It has to come
 * before the real evapotranspiration of the same step, which adds this result to its total.
 */
#include "framework/base/vectorised.h"
#include "modules/evapotranspiration/evapotranspiration.h"
#include "modules/evapotranspiration/water_supply.h"

namespace zoravi {

/// The snow meets the demands of the layers from the top down, and then that of the soil.
ZORAVI_VECTORISED void Evapotranspiration::EvaporateSnow(int row) {
  const float nodata = raster().nodata();
  Grid& snow = *solid_snow_;
  Result& evaporation = results_.snow_evaporation;

  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    const float* landuse = LanduseOf(layer, row);
    Result& demand = results_.layers[layer].potential;
    const bool is_first = layer == 1;  // which starts the sum from 0
    ForEachIndependentCell(raster(), row, [&](Cell cell) {
      // The snow is tested anew for each layer, as the layers above may have used it up.
      const bool applies = (landuse[cell.column] > nodata) & (snow[cell] > 0);
      const float before = ZeroUnless(!is_first, evaporation[cell]);
      evaporation[cell] = before + EvaporateFreely(applies, demand[cell], snow[cell]);
    });
  }
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    // What is left plus what the layers took is the snow at the start: 2 mm that they used up
    // still give 0 + 2 > 0.
    const bool had_snow = snow[cell] + evaporation[cell] > 0;
    evaporation[cell] +=
        EvaporateFreely(had_snow, results_.potential_evaporation[cell], snow[cell]);
  });
}

void Evapotranspiration::CalcSnowEvaporation(const ModelDate& date) {
  RunInOneWalk(raster(), {SnowEvaporationStep(date)});
}

StepPart Evapotranspiration::SnowEvaporationStep(const ModelDate& date) {
  // `EvaporateSnow` dereferences the grid, so without one the step stays empty.
  if (solid_snow_ == nullptr) return {};
  return {.begin = [this, &date] { run().ReportProgress("snow_evaporation", date); },
          .row =
              [this](int row) {
                EvaporateSnow(row);
                results_.snow_evaporation.SumRow(row);
              },
          .end = [this, &date] { results_.snow_evaporation.Record(date); }};
}

}  // namespace zoravi
