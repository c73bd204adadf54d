#pragma once

#include "framework/process/run_context.h"
#include "framework/process/step_part.h"

namespace zoravi {

/// The grid "temperature_night" of steps longer than half a day, which belongs to the radiation
/// correction whether that is switched on or not. Each step begins by copying "temperature" into
/// it; evapotranspiration then parts the copy into a day and a night value, and snow reads it.
class NightTemperatureCopy {
 public:
  /// `step_minutes` is the time step in the section of the radiation correction. With a shorter
  /// step, or without "temperature", there is no such grid and the object does nothing.
  NightTemperatureCopy(RunContext& run, float step_minutes);

  void RunTimeStep();
  /// The same, row by row, to share the walk of the parts that read the copy.
  StepPart Step();

 private:
  const Raster* raster_;
  const Grid* temperature_;  // °C
  Grid* night_ = nullptr;    // °C
};

}  // namespace zoravi
