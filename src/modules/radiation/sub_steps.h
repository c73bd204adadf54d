#pragma once

#include "framework/process/sun.h"
#include "modules/radiation/insolation.h"

namespace zoravi {

/// The sun in the middle of the lit part of a sub-step.
struct Sunlight {
  bool is_night = true;
  SunDirection position{};
  Direction direction{};
  float clear_sky = 0;  // Wh/m² in the sub-step, on a surface that faces the sun
};

/// Goes through the sub-steps of one time step.
class SubSteps {
 public:
  /// The step ends at `end_hour` of `date`, in the time of the data.
  SubSteps(const ModelDate& date, const Location& location, float end_hour, float step_minutes,
           int count);

  /// Sub-steps go on until 0.01 hours after the end of the step, so there are more than `count` of
  /// them when they are shorter than 0.02 hours.
  bool AtEnd() const { return centre_ >= limit_; }
  void Advance();

  float centre() const { return centre_; }
  Sunlight Sun() const;

 private:
  ModelDate date_;
  Location location_;
  SunTimes sun_times_;
  float length_;  // hours
  float stride_;  // hours from centre to centre: the length, but for rounding
  float centre_;  // hour, zone time
  float limit_;   // hour, zone time
};

}  // namespace zoravi
