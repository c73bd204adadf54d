#pragma once

#include "framework/process/run_context.h"

namespace zoravi {

/// The grid "temperature_night" of steps longer than half a day. Each step starts it as a copy of
/// "temperature", which evapotranspiration then parts into a day and a night value. It exists
/// whether the radiation correction is switched on or not.
class NightTemperature {
 public:
  /// `step_minutes` is the time step in the section of the radiation correction. With a shorter
  /// step, or without "temperature", there is no such grid and the object does nothing.
  NightTemperature(RunContext& run, float step_minutes);

  void RunTimeStep();

 private:
  const Raster* raster_;
  const Grid* temperature_;  // °C
  Grid* night_ = nullptr;    // °C
};

}  // namespace zoravi
