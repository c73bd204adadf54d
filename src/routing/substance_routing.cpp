/*
 * Plain arithmetic for mixing two waters and for decay over a delay; SetRoutingDecay applies
 * DecayInDelay twice to each radioactive substance.
 */
#include "routing/substance_routing.h"

#include <cmath>

#include "config/substances/tracer_records.h"

namespace zoravi {

double Mix(double concentration_a, double concentration_b, double flow_a, double flow_b) {
  const double total = std::abs(flow_a) + std::abs(flow_b);
  // Example: a flow of 3 at concentration 2 and one of -1 at concentration 6 give (6 + 6) / 4 = 3.
  if (total == 0) return 0;
  return (std::abs(flow_a) * concentration_a + std::abs(flow_b) * concentration_b) / total;
}

double DecayInDelay(double half_life_days, int delay, int subintervals, double step_minutes) {
  return half_life_days > 0 ? DecayFactor(delay * step_minutes / subintervals, half_life_days) : 0;
}

void SetRoutingDecay(std::span<TracerInfo> substances, int subintervals, double step_minutes) {
  for (TracerInfo& substance : substances) {
    if (!substance.radioactive) continue;
    const double half_life = substance.half_life;
    // A delay of all sub-intervals is the whole step. With 60 minutes in 4 sub-intervals, a delay
    // of 1 is 15 minutes.
    substance.step_decay_factor = DecayInDelay(half_life, subintervals, subintervals, step_minutes);
    substance.substep_decay_factor = DecayInDelay(half_life, 1, subintervals, step_minutes);
  }
}

}  // namespace zoravi
