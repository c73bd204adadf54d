#include "modules/snow/snow_model.h"

#include "framework/grid/walk.h"

namespace zoravi {

void SnowModel::RunTimeStep(const ModelDate& date) {
  ReportProgress(date);
  step_ = {.steps_per_day = steps_per_day(),
           .seasonal_factor = settings_.melt.seasonal_factor.At(date)};
  if (inputs_.night_temperature != nullptr) daylight_ = DaylightOf(date);
  if (glaciers_) glaciers_->StartStep(date, steps_per_day());
  const Grid& bare_albedo = landuse_albedo_(date);

  ForEachRow(raster(), [&](int row) { RunTimeStepRow(row, bare_albedo); });

  recorded_.Record(date);
  albedo_statistic_.Record(date);
  if (glaciers_) glaciers_->EndStep(date);
}

void SnowModel::RunTimeStepRow(int row, const Grid& bare_albedo) {
  bool crosses_glacier = false;
  for (const ZoneSpan& span : run().zones.map.spans(row)) {
    if (glaciers_ && glaciers_->Covers(span.zone)) {
      crosses_glacier = true;
      for (int column = span.first; column <= span.last; ++column) UpdateGlacierCell({row, column});
    } else {
      for (int column = span.first; column <= span.last; ++column) UpdateLandCell({row, column});
    }
  }
  ForEachValidCell(raster(), row, [&](Cell cell) { UpdateCover(cell, bare_albedo); });

  recorded_.SumRow(row);
  albedo_statistic_.SumRow(row);
  if (crosses_glacier) glaciers_->SumRow(row);
}

/// A step of more than half a day runs as a night and then a day, which sets the two rates.
void SnowModel::UpdateLandCell(Cell cell) {
  MeltWeather weather{.precipitation = (*inputs_.precipitation)[cell]};
  if (inputs_.wind_speed) weather.wind_speed = (*inputs_.wind_speed)[cell];
  if (inputs_.vapor_pressure) weather.vapor_pressure = (*inputs_.vapor_pressure)[cell];
  if (radiation_factor_) weather.radiation_factor = (*radiation_factor_)[cell];

  SnowPack pack{results_.solid[cell], results_.liquid[cell]};
  float snow_share = 0;
  float melt = 0;
  const auto run_part = [&](const Grid& temperature, float step_share) {
    weather.temperature = temperature[cell];
    snow_share = lakes_.IsOpenWater(cell) ? 0 : SnowShare(settings_.pack, weather.temperature);
    melt += AccumulateAndMelt(weather, snow_share, step_share, pack);
  };
  if (inputs_.night_temperature) {
    run_part(*inputs_.night_temperature, daylight_.night_fraction);
    run_part(*inputs_.temperature, daylight_.day_fraction);
  } else {
    run_part(*inputs_.temperature, 1);
  }
  const SnowOutflow outflow = MeltAndDrain(settings_.pack, melt, pack);
  Store(cell, pack, snow_share, outflow);
}

/// Runs the part `step_share` of a step. Gives its potential melt, which the caller applies.
float SnowModel::AccumulateAndMelt(const MeltWeather& weather, float snow_share, float step_share,
                                   SnowPack& pack) const {
  Accumulate(weather.precipitation, snow_share, step_share, pack);
  const float warmth = weather.temperature - settings_.pack.melt_temperature;
  if (warmth > 0) {
    return pack.solid > 0 ? PotentialMelt(settings_.melt, step_, weather, warmth) * step_share : 0;
  }
  if (TraitsOf(settings_.melt.method).refreezes) {
    Refreeze(PotentialRefreezing(settings_.melt, step_, warmth) * step_share, pack);
  }
  return 0;
}

void SnowModel::UpdateGlacierCell(Cell cell) {
  const float temperature = (*inputs_.temperature)[cell];
  const float snow_share = SnowShare(settings_.pack, temperature);
  SnowPack pack{results_.solid[cell], results_.liquid[cell]};
  Accumulate((*inputs_.precipitation)[cell], snow_share, 1, pack);
  const SnowOutflow outflow = glaciers_->Melt(cell, settings_.pack, temperature, pack);
  Store(cell, pack, snow_share, outflow);
}

void SnowModel::Store(Cell cell, SnowPack pack, float snow_share, SnowOutflow outflow) {
  const float precipitation = (*inputs_.precipitation)[cell];
  results_.solid[cell] = pack.solid;
  results_.liquid[cell] = pack.liquid;
  results_.total[cell] = pack.solid + pack.liquid;
  results_.snowfall[cell] = snow_share * precipitation;
  results_.rain[cell] = (1 - snow_share) * precipitation;
  results_.outflow[cell] = outflow.total;
  results_.melt_outflow[cell] = outflow.with_melt;
}

void SnowModel::UpdateCover(Cell cell, const Grid& bare_albedo) {
  const float temperature = (*inputs_.temperature)[cell];
  const float step_days = 1 / step_.steps_per_day;
  const bool covered = IsSnowCover(results_.total[cell]);
  const bool fresh =
      covered && RenewsSurface(settings_.pack, temperature, (*inputs_.precipitation)[cell]);
  const float age = fresh ? 0 : results_.age[cell] + step_days;

  results_.snow_days[cell] = covered ? step_days : 0;
  results_.age[cell] = age;
  (*inputs_.albedo)[cell] =
      covered ? SnowAlbedo(settings_.pack, temperature, age) : bare_albedo[cell];
}

}  // namespace zoravi
