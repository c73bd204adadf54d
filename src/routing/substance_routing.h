#pragma once

#include <span>

#include "config/substances/substance_configuration.h"

// The arithmetic of substances in the river. No run carries any.

namespace zoravi {

/// The concentration of two waters together. Flows, or volumes, count without their sign; without
/// any water it is 0.
double Mix(double concentration_a, double concentration_b, double flow_a, double flow_b);

/// The share of a substance that is left after a delay of so many sub-intervals; 0 without a
/// half-life above 0.
double DecayInDelay(double half_life_days, int delay, int subintervals, double step_minutes);

/// Gives the radioactive substances their decay factors for a step and for a sub-interval.
void SetRoutingDecay(std::span<TracerInfo> substances, int subintervals, double step_minutes);

}  // namespace zoravi
