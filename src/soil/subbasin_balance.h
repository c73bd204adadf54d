#pragma once

#include <cmath>

#include "soil/soil_parameters.h"

// The saturated zone of a subbasin and the linear stores at its outlet. All water is in mm over the
// subbasin, and all fluxes are per step.

namespace zoravi {

struct SoilSubbasin {
  SoilParameters parameters{};
  float saturated_baseflow = 0;  // Q0: at a mean deficit of 0
  bool is_glacier = false;       // its runoff comes from the snow model

  float mean_deficit = 0;      // SDmean
  float arriving_runoff = 0;   // QDd: direct runoff out of the flow-time zones
  float direct_runoff = 0;     // QD: the same behind its linear store
  float interflow = 0;         // QI
  float baseflow = 0;          // QB
  float delayed_baseflow = 0;  // QBB

  float Runoff() const { return direct_runoff + interflow + baseflow + delayed_baseflow; }
};

/// What the cells of a subbasin give in a step, as means over its area.
struct CellMeans {
  double arriving_runoff;
  double interflow;
  double deficit;
  double recharge;
  double leakage;
};

/// `mean_index` is the mean of the topographic index ln(a / tan b) over the subbasin.
inline float SaturatedBaseflow(double mean_index, const SoilParameters& parameters,
                               double step_minutes) {
  return static_cast<float>(
      std::exp(std::log(step_minutes * 6e7 * parameters.transmissivity) - mean_index));
}

inline float Baseflow(const SoilSubbasin& subbasin) {
  return subbasin.saturated_baseflow *
         std::exp(-subbasin.mean_deficit / subbasin.parameters.recession);
}

/// The outflow of a linear store one step after it was `outflow`.
inline float NextOutflow(double outflow, double inflow, double recession_minutes,
                         double step_minutes) {
  const double retention = std::exp(-step_minutes / recession_minutes);
  return static_cast<float>(retention * outflow + (1 - retention) * inflow);
}

inline void BalanceSubbasin(SoilSubbasin& subbasin, const CellMeans& cells, float step_minutes) {
  const SoilParameters& parameters = subbasin.parameters;
  subbasin.arriving_runoff = static_cast<float>(cells.arriving_runoff);
  subbasin.direct_runoff = NextOutflow(subbasin.direct_runoff, subbasin.arriving_runoff,
                                       parameters.direct_runoff_minutes, step_minutes);
  subbasin.interflow = static_cast<float>(cells.interflow);
  if (subbasin.is_glacier) {
    subbasin.baseflow = subbasin.delayed_baseflow = subbasin.mean_deficit = 0;
    return;
  }
  subbasin.baseflow = Baseflow(subbasin);
  // The subbasin keeps these two means, like all its values, in single precision.
  const auto recharge = static_cast<float>(cells.recharge);
  const auto leakage = static_cast<float>(cells.leakage);
  subbasin.delayed_baseflow =
      NextOutflow(subbasin.delayed_baseflow, leakage, parameters.delayed_minutes, step_minutes);
  subbasin.mean_deficit =
      static_cast<float>(cells.deficit + subbasin.baseflow - recharge + leakage);
}

}  // namespace zoravi
