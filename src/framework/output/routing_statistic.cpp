/*
 * Sums up pairs of simulated and observed values, derives two measures of fit from the sums and
 * appends them to the statistic as four text blocks. Both measures go through ShareExplained and
 * differ only in the sum of squared errors that they pass.
 */
#include "framework/output/routing_statistic.h"

#include <fmt/core.h>

#include "framework/base/signals.h"

namespace zoravi {
namespace {

constexpr std::string_view kRule = "----------------------\n";

/// 1 less the ratio of the errors' sum of squares to that of the observations about their mean.
double ShareExplained(const FitSums& sums, double error_squares) {
  // Also keeps a count of 0 or 1 away from the divisions below.
  if (sums.count <= 2) return 1;
  // Observations 1, 2 and 3 have the sums 6 and 14, which gives (14 - 36 / 3) / 2 = 1. Squared
  // errors of 0.5 then yield 1 - 0.5 / 2 / 1 = 0.75.
  const double observed_variance =
      (sums.squared_observed - sums.observed * sums.observed / sums.count) / (sums.count - 1);
  return observed_variance == 0 ? 1 : 1 - error_squares / (sums.count - 1) / observed_variance;
}

}  // namespace

void FitSums::Add(float simulated_value, float observed_value) {
  const float difference = simulated_value - observed_value;
  count += 1;
  error += difference;
  squared_error += difference * difference;
  observed += observed_value;
  squared_observed += observed_value * observed_value;
}

double FitSums::Efficiency() const { return ShareExplained(*this, squared_error); }

double FitSums::ExplainedVariance() const {
  // Three errors of 2 have the sums 6 and 12, and 12 - 36 / 3 = 0 leaves a measure of 1.
  return count > 0 ? ShareExplained(*this, squared_error - error * error / count) : 1;
}

void RoutingStatistic::WriteEfficiencyBlocks(std::span<const LagStatistics> linear,
                                             std::span<const LagStatistics> logarithmic) {
  if (!IsActive()) return;
  // Puts the buffered rows into the file ahead of the blocks.
  FlushBuffer();
  std::string text(kRule);
  text += Block("lin. R-square", "LIN. R-SQUARE", linear, &FitSums::Efficiency);
  text += Block("log. R-square", "LOG. R-SQUARE", logarithmic, &FitSums::Efficiency);
  text += Block("coeff.var.lin", "COEFF.VAR.LIN", linear, &FitSums::ExplainedVariance);
  text += Block("coeff.var.log", "COEFF.VAR.LOG", logarithmic, &FitSums::ExplainedVariance);
  // An interrupt during the append could leave the blocks incomplete.
  IgnoreSigInt();
  Write(text, WriteMode::kAppend);
  RestoreSigIntDefault();
}

std::string RoutingStatistic::Block(std::string_view label, std::string_view unshifted_label,
                                    std::span<const LagStatistics> sums,
                                    double (FitSums::*measure)() const) const {
  std::string text;
  for (int shift = -kLargestShift; shift <= kLargestShift; ++shift) {
    text += fmt::format("{}\t{}", shift == 0 ? unshifted_label : label, shift);
    for (const int zone : shown_zones()) {
      // Shift -10 is at index 0, shift 0 at 10 and shift 10 at 20. The zone is used as an index
      // directly, so the span must reach the largest zone shown.
      text +=
          fmt::format("\t{:.{}f}", (sums[zone][shift + kLargestShift].*measure)(), decimals() - 1);
    }
    text += '\n';
  }
  return text.append(kRule);
}

}  // namespace zoravi
