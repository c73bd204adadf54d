/*
 * Looks up the theta grid once, in the first step, and adds the step's temperature before Step can
 * use the day's mean.
 */
#include "config/landuse/landuse_update.h"

namespace zoravi {

void LanduseUpdate::UpdateLanduseParametersPlain(const ModelDate& date, int step_minutes) {
  const bool first_step = previous_step_ == ModelDate();
  if (first_step) root_zone_theta_ = run_.grids.FindGrid("MeanThetaInRootZone");
  AddStepTemperature(step_minutes);
  Step(date, {.moves_season = true});
}

}  // namespace zoravi
