#pragma once

#include "framework/process/sun.h"
#include "modules/evapotranspiration/sunshine_relation.h"

// The short-wave radiation of a step, in Wh/m². Sunshine is the relative sunshine duration, and the
// terrain factor is the direct radiation on a cell over that on open, level ground.

namespace zoravi {

/// The share of the sunlight that passes a clear atmosphere from the zenith.
struct Transmissivity {
  float mean = 0;
  float amplitude = 0;  // of the yearly wave, which peaks at the winter solstice

  float On(const ModelDate& date) const;
};

/// The radiation under a clear sky in the step that ends at `end_hour`, summed over sub-steps of at
/// most an hour. In a step of several days, each gets that of the last one.
double ClearSkyRadiation(const ModelDate& date, const Location& location, float end_hour,
                         float step_minutes, const Daylight& daylight, float transmissivity);

/// Only the direct part of the `measured` radiation feels the terrain.
inline double CorrectedRadiation(double measured, double sunshine, double terrain_factor,
                                 const SunshineRelation& relation) {
  return measured * ((1 - relation.DiffuseShare()) * sunshine * (terrain_factor - 1) + 1);
}

inline double RadiationFromSunshine(double clear_sky, double sunshine, double terrain_factor,
                                    const SunshineRelation& relation) {
  return clear_sky * (relation.DiffuseShare() + terrain_factor * relation.DirectShare(sunshine));
}

/// No cell gets more than 1260 W/m² while the sun is up.
inline float LargestRadiation(float step_minutes, const Daylight& daylight) {
  return step_minutes * 1260 / 60 * daylight.day_fraction;
}

}  // namespace zoravi
