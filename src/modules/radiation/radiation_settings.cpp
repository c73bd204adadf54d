#include "modules/radiation/radiation_settings.h"

#include <algorithm>
#include <cmath>

#include "framework/base/date.h"

namespace zoravi {
namespace {

using Method = RadiationCorrectionMethod;

Method ReadMethod(SectionReader& section) {
  const int method = section.ReadInt("methode of correction for ");
  return method >= 1 && method <= 4 ? static_cast<Method>(method) : Method::kShadingAndTemperature;
}

/// The correction moves the temperature by up to 1.6094 times the factor, for a shaded cell or one
/// that faces the sun, and at -237.3 °C the vapour pressure over water has its pole. At 100 only
/// air below -76 °C reaches it; at 147 air at 0 °C does. On a generated catchment 150 ran, and gave
/// NaN once its winter was 20 K colder, while 100 ran with a winter 60 K colder.
float ReadSpreadFactor(SectionReader& section, bool is_used) {
  const float factor = section.ReadFloat("spreizfaktor for Tkorr for ");
  if (is_used && std::abs(factor) > 100) section.Refuse(factor, "a spread factor from -100 to 100");
  return factor;
}

/// The clock of the sub-steps is a float of hours, which rounds each stride by up to 1e-6 hours.
/// With sub-steps of a second they stay within 0.34 % of the step of where they belong; finer ones
/// drift further (a tenth of a second: 11 minutes in a day), and below a few milliseconds the
/// stride no longer moves the clock, and the step ends early.
int ReadSubStepCount(SectionReader& section, float step_minutes) {
  const int count = section.ReadInt("number of splittings for ");
  const int most = static_cast<int>(60 * std::min<float>(step_minutes, kMinutesPerDay));
  if (count < 1 || count > most) section.Refuse(count, fmt::format("1 to {} sub-steps", most));
  return count;
}

}  // namespace

bool RadiationSettings::CastsShadows() const {
  return method == Method::kShading || method == Method::kShadingAndTemperature;
}

bool RadiationSettings::CorrectsTemperature() const {
  return method == Method::kShadingAndTemperature || method == Method::kNoShadingWithTemperature;
}

RadiationSettings ReadRadiationSettings(SectionReader& section, float step_minutes) {
  RadiationSettings settings{};
  settings.method = ReadMethod(section);
  settings.corrected_temperature =
      ReadGridOutputSettings(section, "name of the TKORR-Grid for", "Writegrid EXKORR for ");
  settings.spread_factor = ReadSpreadFactor(section, settings.CorrectsTemperature());
  settings.factor =
      ReadGridOutputSettings(section, "name of the EXKORR-Grids for", "Writegrid EXKORR for ");
  settings.shadow =
      ReadGridOutputSettings(section, "name of the SHAPE-Grid for", "Writegrid SHAPE for ");
  settings.recompute_interval = section.ReadInt("number if timesteps for ");
  settings.sub_step_count = ReadSubStepCount(section, step_minutes);
  return settings;
}

}  // namespace zoravi
