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

/// A factor of 100 already cools a shaded cell by 160 K. Beyond that the corrected temperature of
/// an ordinary winter day reaches -237.3 °C, where the vapour pressure over water has its pole, and
/// evaporation no value.
float ReadSpreadFactor(SectionReader& section, bool is_used) {
  const float factor = section.ReadFloat("spreizfaktor for Tkorr for ");
  if (is_used && std::abs(factor) > 100) section.Refuse(factor, "a spread factor from -100 to 100");
  return factor;
}

/// The clock of the sub-steps, a float of hours, cannot count much finer than seconds.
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
