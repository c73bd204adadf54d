/*
 * Moves a centre through the time step in equal strides and finds the sun for the lit part of each
 * sub-step. For an hour ending at 12, with 4 sub-steps and no time shift, the centres are 11.125,
 * 11.375, 11.625 and 11.875; 12.125 lies past the limit of 12.01.
 */
#include "modules/radiation/sub_steps.h"

namespace zoravi {

SubSteps::SubSteps(const ModelDate& date, const Location& location, float end_hour,
                   float step_minutes, int count)
    : date_(date), location_(location), sun_times_(SunriseSunset(date, location)) {
  const float hours = step_minutes / 60;
  length_ = hours / static_cast<float>(count);
  stride_ = 1 / static_cast<float>(count) * hours;
  centre_ = static_cast<float>(end_hour - hours * (1 - 0.5 / count) + location.time_shift);
  limit_ = static_cast<float>(end_hour + 0.01 + location.time_shift);
}

void SubSteps::Advance() {
  const float next = centre_ + stride_;
  centre_ = next > centre_ ? next : limit_;  // a huge hour would swallow the stride for ever
}

Sunlight SubSteps::Sun() const {
  const Daylight daylight =
      SplitDayAndNight(sun_times_, centre_ - length_ / 2, centre_ + length_ / 2, length_);
  if (daylight.is_night) return {};

  // The middle of the lit part: for a sub-step from 6 to 7 with sunrise at 6.5, 6.5 - 0.25 + 0.5
  // gives 6.75.
  const double hour =
      centre_ + 0.5 * length_ * (daylight.day_fraction - 1) + daylight.hours_to_sunrise;
  const SunDirection position = SunPosition(date_, location_, hour);
  const Direction direction = DirectionOf(position.azimuth, kPi / 2 - position.elevation);
  return {.is_night = false,
          .position = position,
          .direction = direction,
          .clear_sky =
              ClearSkyRadiation(length_ * daylight.day_fraction, position.elevation, direction.up)};
}

}  // namespace zoravi
