#pragma once

#include "config/tables/landuse_entry.h"
#include "framework/base/date.h"

// Dynamic phenology: the warmth of spring (forcing) brings the leaves out, and the sooner the more
// cold the winter had (chilling). The rates are those of Sarvas (1972, 1974) as fitted by Hänninen
// (1990). Temperatures are daily means in °C.

namespace zoravi {

/// Forcing units per day, from 0 to 28.4.
double ForcingRate(float temperature, float base_temperature);
/// Chilling units per day: a triangle between the two offsets, with its peak of 1 at dp2_t_bc.
float ChillingRate(const PhenologyParameters& phenology, float temperature);

/// The state of one cell and layer.
struct PhenologyState {
  float& forcing_sum;
  float& start_day;  // -1 until the start is reached
  float& chilling_sum;
  float& forcing_threshold;  // that follows from the chilling
  float* start_times;  // see GrowingSite; null unless a land use has LanduseMethod::kDegreeDays
};

/// A day in one cell.
struct PhenologyDay {
  int day;  // of the year
  float temperature;
  float moisture_factor = 1;  // scales the forcing
};

/// Prepares a land use with a phenological start for a run that begins on `start`: without a known
/// winter, and in leaf when the run begins late in the year.
void SetPhenologyStartLimit(LanduseTableEntry& entry, const ModelDate& start);

/// Fills in the negative values of a state with a phenological start. A chilling sum that is given
/// stands for a known winter.
void StartPhenology(LanduseTableEntry& entry, PhenologyState state);

/// Sets the start times of a cell for a run that begins on `day`.
void SetStartTimes(const LanduseTableEntry& entry, int day, float elevation, float* start_times);

void AdvancePhenology(const LanduseTableEntry& entry, const PhenologyDay& today,
                      PhenologyState state);

}  // namespace zoravi
