#pragma once

#include "framework/output/output_settings.h"
#include "modules/evapotranspiration/monthly_values.h"
#include "modules/evapotranspiration/solar_radiation.h"
#include "modules/evapotranspiration/sunshine_relation.h"
#include "modules/evapotranspiration/temperature_amplitude.h"

namespace zoravi {

/// Any other number is turned down with the inputs, since none will do for it.
enum class EvapotranspirationMethod { kPenmanMonteith = 1, kHamon = 2, kWendling = 3, kHaude = 4 };

struct EvapotranspirationOutputSettings {
  ResultSettings potential_transpiration;
  ResultSettings real_transpiration;
  ResultSettings potential_evaporation;
  ResultSettings real_evaporation;
  ResultSettings snow_evaporation;
  ResultSettings wet_canopy_evaporation;
  StatisticSettings radiation;
};

struct EvapotranspirationSettings {
  EvapotranspirationMethod method{};
  MonthlyValues hamon_coefficients;
  MonthlyValues haude_factors;  // mm per hPa
  float coast_factor = 0;       // of Wendling's formula
  EvapotranspirationOutputSettings outputs;
  SunshineRelation sunshine_relation;
  Transmissivity transmissivity;
  TemperatureAmplitudes temperature_amplitudes;

  bool IsPenmanMonteith() const { return method == EvapotranspirationMethod::kPenmanMonteith; }
  bool UsesRadiation() const {
    return IsPenmanMonteith() || method == EvapotranspirationMethod::kWendling;
  }
  bool SplitsTemperature(float step_minutes) const {
    return IsPenmanMonteith() && step_minutes > kHalfDayMinutes;
  }
};

/// Reads the lines of all methods, and checks that the chosen one suits the step and the layers.
/// `needs_no_clear_sky` tells that the run brings both sunshine and radiation, so that the
/// transmissivity of the clear sky goes unused.
EvapotranspirationSettings ReadEvapotranspirationSettings(SectionReader& section,
                                                          float step_minutes, int layer_count,
                                                          bool needs_no_clear_sky);

}  // namespace zoravi
