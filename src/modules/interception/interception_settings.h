#pragma once

#include "framework/output/output_settings.h"

namespace zoravi {

/// What limits the evaporation from wet leaves.
enum class InterceptionMethod {
  kNoEvaporation,
  kTranspirationDemand,  // the potential transpiration
  kWetCanopyDemand,      // the potential interception evaporation
};

struct InterceptionSettings {
  InterceptionMethod method;
  ResultSettings throughfall;
  ResultSettings evaporation;
  ResultSettings storage;
  float film_depth;  // mm per unit of leaf area index, for land uses without their own
  bool read_storage;
};

InterceptionSettings ReadInterceptionSettings(SectionReader& section);

}  // namespace zoravi
