#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

#include "meteo/inputs/record_reader.h"

namespace zoravi {

/// A variable as a straight line in altitude.
struct AltitudeLine {
  float intercept = 0;  // at sea level
  float gradient = 0;   // per m
};

/// The regression of one region and step: three height zones, and perhaps a horizontal trend.
struct RegressionCoefficients {
  std::array<AltitudeLine, 3> zones{};  // from the lowest up; an invalid first intercept is a gap
  float zone_limit1 = 0;                // m
  float zone_limit2 = 0;                // m
  float trend_constant = 0;             // invalid: there is no trend
  float trend_x = 0;                    // per m
  float trend_y = 0;                    // per m
};

/// The coefficients of a region for every step, as text or in binary form.
class RegressionFile {
 public:
  /// Stands on the record of `start`.
  RegressionFile(const std::string& path, const ModelDate& start, std::string_view variable,
                 std::ostream& out);

  void Advance();

  const RecordReader& records() const { return records_; }
  /// Of the current record.
  const RegressionCoefficients& coefficients() const { return coefficients_; }
  RegressionCoefficients& coefficients() { return coefficients_; }

 private:
  RecordReader records_;
  RegressionCoefficients coefficients_;
};

}  // namespace zoravi
