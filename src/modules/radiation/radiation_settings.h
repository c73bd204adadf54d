#pragma once

#include "framework/output/output_settings.h"

namespace zoravi {

enum class RadiationCorrectionMethod {
  kShading = 1,
  kShadingAndTemperature = 2,
  kNoShading = 3,
  kNoShadingWithTemperature = 4,
};

struct RadiationSettings {
  RadiationCorrectionMethod method;
  GridOutputSettings corrected_temperature;
  float spread_factor;  // K per unit of the logarithm of the correction factor
  GridOutputSettings factor;
  GridOutputSettings shadow;
  int recompute_interval;  // steps
  int sub_step_count;

  bool CastsShadows() const;
  bool CorrectsTemperature() const;
};

RadiationSettings ReadRadiationSettings(SectionReader& section, float step_minutes);

}  // namespace zoravi
