#pragma once

#include "config/tables/soil_entry.h"

// Linear interpolation in the tabulated curves of a soil layer. `theta` is a water content.

namespace zoravi {

double GetSuctionAtTheta(const SoilLayer& layer, double theta);
double GetRelativeConductivityAtTheta(const SoilLayer& layer, double theta);
double GetThetaAtSuction(const SoilLayer& layer, double suction);

}  // namespace zoravi
