/*
 * Gives steps of more than 720 minutes a grid that is refilled from "temperature", cell by cell,
 * in each run. At exactly 720 minutes, or without a source grid, night_ stays null and Step()
 * returns an empty part.
 */
#include "modules/radiation/night_temperature_copy.h"

#include "framework/grid/walk.h"

namespace zoravi {

NightTemperatureCopy::NightTemperatureCopy(RunContext& run, float step_minutes)
    : raster_(&run.raster), temperature_(run.grids.FindGrid("temperature")) {
  if (temperature_ == nullptr || step_minutes <= 720) return;
  run.grids.RequireFreeEntry(
      "kein freies Grid mehr fuer Tnacht, gridmaxanzahl hoeher als 500 setzen!\n");
  night_ = &run.grids.RegisterGrid("temperature_night", "$$temperature_night$$", raster_->NewGrid())
                .data;
}

void NightTemperatureCopy::RunTimeStep() { RunInOneWalk(*raster_, {Step()}); }

StepPart NightTemperatureCopy::Step() {
  if (night_ == nullptr) return {};
  return {.begin = {},
          .row =
              [this](int row) {
                ForEachValidCell(*raster_, row,
                                 [&](Cell cell) { (*night_)[cell] = (*temperature_)[cell]; });
              },
          .end = {}};
}

}  // namespace zoravi
