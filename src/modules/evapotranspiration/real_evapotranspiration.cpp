/*
 * Turns the demands of a step into the evaporation that soil and lakes can supply. In each row the
 * layers draw first, then the losses from leaves and snow join the total, and the bare soil draws
 * last from what is left in storage. `RealStep` wraps this for a walk over the raster. The snow
 * evaporation of the step has to be ready by then, as each row reads it.
 */
#include "framework/base/vectorised.h"
#include "modules/evapotranspiration/evapotranspiration.h"
#include "modules/evapotranspiration/water_supply.h"

namespace zoravi {

/// The layers draw from the top down, and then the bare soil. A lake supplies them as long as it is
/// more than 1 mm deep; it has no bare soil. What the lake gives is kept apart for its balance.
ZORAVI_VECTORISED void Evapotranspiration::EvaporateSoilAndLakes(int row, SupplyRow& supply) {
  const float nodata = raster().nodata();
  const bool has_lakes = inputs_.lakes.switch_value == 1;
  // Without lakes, one spare row stands in for both codes and ponding, so that the loops need no
  // case of their own. Its values have to fail the test in `is_lake`.
  const float* lake_codes = has_lakes ? (*inputs_.lakes.codes)[row] : supply.dry_land.data();
  float* ponding = has_lakes ? (*inputs_.lakes.ponding)[row] : supply.dry_land.data();
  const auto is_lake = [&](int column) -> bool {
    // The ponding is read at each call, so once a lake is down to 1 mm or less, the next layer
    // draws from the soil instead.
    return (lake_codes[column] != nodata) & (ponding[column] > 1);
  };
  const float* capacity = soil_capacity_[row];
  float* storage = soil_storage_[row];
  float* storage_before = supply.storage_before.data();
  float* total = results_.layers[0].real[row];
  float* from_lakes =
      has_lakes && lake_evaporation_ ? (*lake_evaporation_)[row] : supply.from_lakes.data();

  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    // The stress of every layer follows from this storage, while the draw itself is from the
    // current one. What the upper layers take therefore does not raise the stress of the lower
    // ones.
    storage_before[cell.column] = storage[cell.column];
    total[cell.column] = 0;
    from_lakes[cell.column] = 0;
  });
  for (int layer = 1; layer <= results_.layer_count(); ++layer) {
    const float* landuse = LanduseOf(layer, row);
    EvapotranspirationResults::Layer& result = results_.layers[layer];
    ForEachIndependentCell(raster(), row, [&](Cell cell) {
      const int column = cell.column;
      const bool is_present = landuse[column] > nodata;
      const bool on_lake = is_lake(column);
      float& demand = result.potential[cell];
      const float from_soil =
          DrawFromSoil(is_present & !on_lake, StressedTranspiration(demand, storage_before[column]),
                       capacity[column], storage[column]);
      const float from_lake = EvaporateFreely(is_present & on_lake, demand, ponding[column]);
      result.real[cell] = from_soil + from_lake;
      total[column] += result.real[cell];
      from_lakes[column] += from_lake;
    });
  }
  // The total takes what the leaves and the snow lose before what the soil does.
  const Grid* interception = *interception_;
  const float* intercepted = interception ? (*interception)[row] : nullptr;
  const float* from_snow = results_.snow_evaporation.grid()[row];
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    const int column = cell.column;
    if (intercepted) total[column] += intercepted[column];
    total[column] += from_snow[column];
    results_.real_evaporation[cell] = DrawFromSoil(
        !is_lake(column), results_.potential_evaporation[cell], capacity[column], storage[column]);
    total[column] += results_.real_evaporation[cell];
  });
}

void Evapotranspiration::CalcRealET(const ModelDate& date) {
  RunInOneWalk(raster(), {RealStep(date)});
}

// The lambdas hold `date` by reference, so it must live until the walk has ended.
StepPart Evapotranspiration::RealStep(const ModelDate& date) {
  return {.begin = [this, &date] { BeginRealStep(date); },
          .row =
              [this](int row) {
                EvaporateSoilAndLakes(row, supply_.Local());
                results_.of_real_step.SumRow(row);
              },
          .end =
              [this, &date] {
                results_.of_real_step.Record(date);
                computes_real_ = true;
              }};
}

void Evapotranspiration::BeginRealStep(const ModelDate& date) {
  run().ReportProgress("real evapotranspir.", date);
  // While `interception_` is empty, no search has been made; a null pointer inside it means that
  // there is no such grid. The search thus runs only once, and the rows can dereference the outer
  // level.
  if (!interception_) interception_ = FindGrid(LayerGridName("interception_evaporation", 0));
}

// `EvaporateSoilAndLakes` already adds both losses to the same total, so calling this after it
// would count them twice. `interception_` has to be filled before.
void Evapotranspiration::AddInterceptionAndSnow(int row) {
  Result& total = results_.layers[0].real;
  const auto add = [&](const Grid& part) {
    ForEachIndependentCell(raster(), row, [&](Cell cell) { total[cell] += part[cell]; });
  };
  if (const Grid* interception = *interception_) add(*interception);
  add(results_.snow_evaporation.grid());
}

}  // namespace zoravi
