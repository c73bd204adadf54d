/*
 * Carries the snow of each cell through one time step, row by row. BeginStep sets what holds for
 * the whole step, and each row then updates its land and glacier spans, its cover and its albedo
 * before it is summed for the statistics. The order within a row is fixed, as each stage reads
 * grids that an earlier one has written: first the rates, then the storages, the total and the
 * age, and last the albedo. The solid snow is recorded apart from the other results.
 */
#include "modules/snow/snow_model.h"

#include <algorithm>

#include "framework/base/vectorised.h"

namespace zoravi {

void SnowModel::RunTimeStep(const ModelDate& date) {
  RunInOneWalk(raster(), {Step(date)});
  RecordSolidSnow(date);
}

// The parts keep a reference to `date`, so it must outlive the walk that runs them.
StepPart SnowModel::Step(const ModelDate& date) {
  return {.begin = [this, &date] { BeginStep(date); },
          .row = [this](int row) { RunTimeStepRow(row); },
          .end =
              [this, &date] {
                recorded_.Record(date);
                albedo_statistic_.Record(date);
                if (glaciers_) glaciers_->EndStep(date);
              }};
}

void SnowModel::BeginStep(const ModelDate& date) {
  ReportProgress(date);
  step_ = {.steps_per_day = steps_per_day(),
           .seasonal_factor = settings_.melt.seasonal_factor.At(date)};
  // Without a night grid `daylight_` is neither set nor read, and UpdateLand runs the step in one
  // pass.
  if (inputs_.night_temperature != nullptr) daylight_ = DaylightOf(date);
  if (glaciers_) glaciers_->StartStep(date, steps_per_day());
  bare_albedo_->Begin(date);
}

void SnowModel::RunTimeStepRow(int row) {
  bool crosses_glacier = false;
  for (const ZoneSpan& span : grounds_.spans(row)) {
    if (span.zone == kGlacier) {
      UpdateGlacier(row, span);
      crosses_glacier = true;
    } else {
      UpdateLand(row, span);
    }
  }
  // From here on the row is treated as a whole, land and glacier alike. The total needs the
  // storages of every span, and the albedo needs the total, the age and the renewed albedo of the
  // ground.
  UpdateCover(row);
  bare_albedo_->RenewRow(row);
  UpdateAlbedo(row);

  recorded_.SumRow(row);
  albedo_statistic_.SumRow(row);
  if (crosses_glacier) {
    glaciers_->SumRow(row);
  } else if (glaciers_) {
    glaciers_->TakeRow(row);
  }
}

/// A step of more than half a day runs as a night and then a day, whose rates are the ones kept.
void SnowModel::UpdateLand(int row, RowExtent span) {
  // Each thread has its own buffer, indexed by column. Clearing the columns of the span is enough,
  // since ApplyMelt reads no others.
  float* melt = potential_melt_.Local().data();
  std::fill_n(melt + span.first, span.size(), 0.F);
  const auto accumulate_and_melt = [&](const Grid& temperature, float step_share) {
    // Each pass takes its rates from the precipitation of the whole step, and the share scales
    // what enters the pack. With 10 mm, a snowy night of share 0.4 and a rainy day of share 0.6, 4
    // mm go to the solid and 6 mm to the liquid storage, while the rain grid ends at 10 mm.
    SetRates(row, span, temperature);
    if (lakes_.codes != nullptr) TurnSnowOnLakesToRain(row, span);
    AccumulateAndRefreeze(row, span, temperature, step_share);
    AddPotentialMelt(row, span, temperature, step_share, melt);
  };
  if (inputs_.night_temperature != nullptr) {
    accumulate_and_melt(*inputs_.night_temperature, daylight_.night_fraction);
    accumulate_and_melt(*inputs_.temperature, daylight_.day_fraction);
  } else {
    accumulate_and_melt(*inputs_.temperature, 1);
  }
  // Melt leaves the pack once, after both passes, because Store overwrites the outflow grids and
  // would otherwise keep the water of the day alone.
  ApplyMelt(row, span, melt);
}

// A glacier cell takes the whole step in one pass with the temperature of the step, even when land
// divides it into night and day. The new precipitation is in the pack before the glaciers work out
// the melt.
void SnowModel::UpdateGlacier(int row, RowExtent span) {
  SetRates(row, span, *inputs_.temperature);
  ForEachIndependentCell(row, span, [&](Cell cell) {
    SnowPack pack = PackAt(cell);
    Accumulate({results_.snowfall[cell], results_.rain[cell]}, 1, pack);
    Store(cell, glaciers_->Melt(cell, settings_.pack, (*inputs_.temperature)[cell], pack));
    Store(cell, pack);
  });
}

ZORAVI_VECTORISED void SnowModel::SetRates(int row, RowExtent span, const Grid& temperature) {
  const SnowPackParameters snow = settings_.pack;
  ForEachIndependentCell(row, span, [&](Cell cell) {
    const Precipitation rates =
        SplitPrecipitation(snow, temperature[cell], (*inputs_.precipitation)[cell]);
    results_.snowfall[cell] = rates.snow;
    results_.rain[cell] = rates.rain;
  });
}

// Must run between SetRates and AccumulateAndRefreeze. The amount of water stays the same: 3 mm of
// snow and 2 mm of rain become 5 mm of rain.
void SnowModel::TurnSnowOnLakesToRain(int row, RowExtent span) {
  ForEachIndependentCell(row, span, [&](Cell cell) {
    if (results_.snowfall[cell] == 0 || !lakes_.IsOpenWater(cell)) return;
    results_.snowfall[cell] = 0;
    results_.rain[cell] = (*inputs_.precipitation)[cell];
  });
}

ZORAVI_VECTORISED void SnowModel::AccumulateAndRefreeze(int row, RowExtent span,
                                                        const Grid& temperature, float step_share) {
  const MeltParameters melt = settings_.melt;
  const MeltStep step = step_;
  const float melt_temperature = settings_.pack.melt_temperature;
  const bool refreezes = TraitsOf(melt.method).refreezes;
  ForEachIndependentCell(row, span, [&](Cell cell) {
    const float warmth = temperature[cell] - melt_temperature;
    SnowPack pack = PackAt(cell);
    Accumulate({results_.snowfall[cell], results_.rain[cell]}, step_share, pack);
    // At exactly the melt temperature this branch runs and AddPotentialMelt skips the cell, so one
    // pass never both refreezes and melts. The rain just accumulated can freeze too.
    if (refreezes && warmth <= 0) {
      Refreeze(PotentialRefreezing(melt, step, warmth) * step_share, pack);
    }
    Store(cell, pack);
  });
}

/// Not vectorised: most cells are cold or bare, and so a method is free to compute as it likes.
void SnowModel::AddPotentialMelt(int row, RowExtent span, const Grid& temperature, float step_share,
                                 float* melt) {
  ForEachIndependentCell(row, span, [&](Cell cell) {
    const float warmth = temperature[cell] - settings_.pack.melt_temperature;
    // The solid storage already holds the snow of this pass, so snow can melt in the step in which
    // it falls. The sum may exceed the storage; MeltAndDrain limits it.
    if (warmth <= 0 || results_.solid[cell] <= 0) return;
    const MeltWeather weather = WeatherAt(cell, temperature[cell]);
    melt[cell.column] += PotentialMelt(settings_.melt, step_, weather, warmth) * step_share;
  });
}

// With 10 mm solid, no liquid water, 4 mm of potential melt and a holding share of 0.1, 6 mm stay
// solid, 0.6 mm stay liquid and 3.4 mm flow out. Without snow the capacity is 0, and the rain
// flows out at once.
ZORAVI_VECTORISED void SnowModel::ApplyMelt(int row, RowExtent span, const float* melt) {
  const SnowPackParameters snow = settings_.pack;
  ForEachIndependentCell(row, span, [&](Cell cell) {
    SnowPack pack = PackAt(cell);
    Store(cell, MeltAndDrain(snow, melt[cell.column], pack));
    Store(cell, pack);
  });
}

// The age grows by the length of the step, 1/24 day at 24 steps per day, on bare ground as well.
// It returns to 0 where a cover gets a fresh surface.
ZORAVI_VECTORISED void SnowModel::UpdateCover(int row) {
  const SnowPackParameters snow = settings_.pack;
  const float step_days = 1 / step_.steps_per_day;
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    const float total = results_.solid[cell] + results_.liquid[cell];
    const bool renewed =
        RenewsSurface(snow, (*inputs_.temperature)[cell], (*inputs_.precipitation)[cell]);
    const float older = results_.age[cell] + step_days;
    results_.total[cell] = total;
    results_.snow_days[cell] = IsSnowCover(total) ? step_days : 0;
    results_.age[cell] = IsSnowCover(total) && renewed ? 0 : older;
  });
}

ZORAVI_VECTORISED void SnowModel::UpdateAlbedo(int row) {
  const SnowPackParameters snow = settings_.pack;
  const Grid& bare_albedo = bare_albedo_->grid();
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    // A surface renewed in this step has age 0, so the decay factor is 1 and the result is the
    // albedo of fresh snow.
    const float of_snow = SnowAlbedo(snow, (*inputs_.temperature)[cell], results_.age[cell]);
    const float of_ground = bare_albedo[cell];
    (*inputs_.albedo)[cell] = IsSnowCover(results_.total[cell]) ? of_snow : of_ground;
  });
}

// Weather for which the run has no grid keeps the default of MeltWeather.
MeltWeather SnowModel::WeatherAt(Cell cell, float temperature) const {
  MeltWeather weather{.temperature = temperature, .precipitation = (*inputs_.precipitation)[cell]};
  if (inputs_.wind_speed) weather.wind_speed = (*inputs_.wind_speed)[cell];
  if (inputs_.vapor_pressure) weather.vapor_pressure = (*inputs_.vapor_pressure)[cell];
  if (radiation_factor_) weather.radiation_factor = (*radiation_factor_)[cell];
  return weather;
}

void SnowModel::Store(Cell cell, SnowPack pack) {
  results_.solid[cell] = pack.solid;
  results_.liquid[cell] = pack.liquid;
}

void SnowModel::Store(Cell cell, SnowOutflow outflow) {
  results_.outflow[cell] = outflow.total;
  results_.melt_outflow[cell] = outflow.with_melt;
}

}  // namespace zoravi
