/*
 * Derives the curves of a layer and lowers conductivity with depth. The curves need par_m and
 * par_tau set beforehand. The recession needs thicknesses and layer counts that match the layers
 * present, and it changes ksat in place, so a second call would lower it again.
 */
#include "config/tables/soil_hydraulics.h"

#include <cmath>

namespace zoravi {

void BuildVanGenuchtenTables(SoilLayer& layer) {
  const double n = layer.par_n;
  const double m = layer.par_m;
  for (std::size_t point = 0; point + 1 < kSuctionPoints.size(); ++point) {
    const double head = layer.alpha * kSuctionPoints[point];
    const double base = 1 + std::pow(head, n);
    const double saturation = std::pow(1 / base, m);
    const double pores = 1 - std::pow(head, n - 1) * saturation;
    layer.theta[point] = layer.theta_res + (layer.theta_sat - layer.theta_res) * saturation;
    // With alpha 5, n 2, m 0.5, par_tau 0.5 and a suction of 0.2, head is 1, base 2, saturation
    // 0.707 and pores 0.293, which gives 0.086 / 1.189 = 0.072.
    layer.relative_conductivity[point] = pores * pores / std::pow(base, m * layer.par_tau);
  }
  layer.theta.back() = layer.theta_res;
  layer.relative_conductivity.back() = 0;
}

void ApplyConductivityRecession(SoilTableEntry& soil) {
  auto layer = soil.layers.begin();
  double depth = 0;            // m, from the surface to the centre of the layer
  double thickness_above = 0;  // m
  for (const int layer_count : soil.layers_per_horizon) {
    for (int in_horizon = 0; in_horizon < layer_count; ++in_horizon, ++layer) {
      // Moves from centre to centre: layers of 0.2 and 0.4 m have theirs at 0.1 and 0.1 + 0.3 =
      // 0.4 m.
      depth += (thickness_above + layer->thickness) / 2;
      if (depth > kDeepestRecession) return;
      // The layers of a horizon are equally thick.
      layer->ksat *= std::pow(layer->k_recession, (in_horizon + 0.5) * layer->thickness);
      thickness_above = layer->thickness;
    }
  }
}

}  // namespace zoravi
