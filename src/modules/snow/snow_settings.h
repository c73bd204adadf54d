/*
 * Holds what the control file says about the snow model and its glaciers, without any grids or
 * state. Both structs are filled while the model is set up.
 */
#pragma once

#include "framework/output/output_settings.h"
#include "modules/snow/glacier_melt.h"
#include "modules/snow/melt_methods.h"
#include "modules/snow/snow_pack.h"

namespace zoravi {

/// The section [snow_model].
struct SnowSettings {
  SnowPackParameters pack{};
  MeltParameters melt{};

  ResultSettings rain;
  ResultSettings snowfall;
  ResultSettings snow_days;
  ResultSettings age;
  StatisticSettings albedo;
  ResultSettings outflow;
  ResultSettings melt_outflow;
  ResultSettings solid;   // without a statistic
  ResultSettings liquid;  // likewise
  ResultSettings total;
  // Also decides whether the glaciers go on from the storage content file.
  bool read_storage = false;
};

/// The section [ice_firn].
struct GlacierSettings {
  // ReadGlacierSettings reads the members in the order of their declaration, so they must stand as
  // the section does.
  GlacierMeltParameters melt;
  BySurface<float> recession;        // steps
  BySurface<float> initial_outflow;  // mm per step

  ResultSettings firn_melt;
  ResultSettings ice_melt;
  StatisticSettings runoff;
};

SnowSettings ReadSnowSettings(SectionReader& section);
GlacierSettings ReadGlacierSettings(SectionReader section);

}  // namespace zoravi
