#pragma once

#include <array>
#include <span>
#include <vector>

#include "framework/output/zonal_statistic.h"

namespace zoravi {

/// Sums over pairs of a simulated and an observed value.
struct FitSums {
  double count = 0;
  double error = 0;  // simulated - observed
  double squared_error = 0;
  double observed = 0;
  double squared_observed = 0;

  /// Terms are formed in single precision and added in double precision.
  void Add(float simulated_value, float observed_value);

  /// The efficiency of Nash and Sutcliffe (1970). Both measures are 1 below three pairs.
  double Efficiency() const;
  /// The same with the variance of the errors, so that a constant bias does not count.
  double ExplainedVariance() const;
};

inline constexpr int kLargestShift = 10;  // steps
/// The sums of one subbasin for the shifts -10 to +10 between the two series.
using LagStatistics = std::array<FitSums, 2 * kLargestShift + 1>;

/// The time series of routed discharge: no total column, and the goodness of fit at its end.
class RoutingStatistic : public ZonalStatistic {
 public:
  /// The header shows the shares of `subbasins`.
  RoutingStatistic(const StatisticSettings& settings, const StatisticHeading& heading,
                   const ZoneList& subbasins, std::span<const int> output_list, std::ostream& out)
      : ZonalStatistic(settings, heading, subbasins, output_list, out, Total::kLeftOut) {}

  /// Flushes the rows and appends the four blocks. Both arguments are indexed by subbasin: the sums
  /// of the discharges and those of their logarithms.
  void WriteEfficiencyBlocks(std::span<const LagStatistics> linear,
                             std::span<const LagStatistics> logarithmic);

 private:
  std::string Block(std::string_view label, std::string_view unshifted_label,
                    std::span<const LagStatistics> sums, double (FitSums::*measure)() const) const;
};

}  // namespace zoravi
