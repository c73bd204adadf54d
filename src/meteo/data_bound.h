#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace zoravi {

/// Weather values carry no flag: a value is valid unless it lies below minus the bound.
class DataBound {
 public:
  DataBound() = default;
  explicit DataBound(float bound)
      : bound_(bound),
        missing_(
            std::min(-1 - bound, std::nextafter(-bound, std::numeric_limits<float>::lowest()))) {}

  template <typename Number>
  bool IsValid(Number value) const {
    return value >= -bound_;
  }
  /// What stands for a value that is not there: -1 - bound, or the next float below a huge bound.
  float missing() const { return missing_; }
  /// A measurement beyond the bound, on either side, marks a gap.
  double Screened(double value) const { return std::abs(value) <= bound_ ? value : missing_; }

 private:
  float bound_ = 0;
  float missing_ = -1;
};

}  // namespace zoravi
