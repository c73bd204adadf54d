#include "framework/process/sun_elevation.h"

#include <cmath>

namespace zoravi {

double SunElevation(const ModelDate& date, const Location& location, double hour) {
  return std::abs(SunPosition(date, location, hour).elevation) * 180 / kPi;
}

}  // namespace zoravi
