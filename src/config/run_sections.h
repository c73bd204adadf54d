#pragma once

#include <string_view>

#include "framework/process/run_context.h"

// The sections that hold for the whole run.

namespace zoravi {

/// The configuration, as messages name it.
inline constexpr std::string_view kConfigurationName = "defaults";

/// [output_interval], [output_list], [coordinates], [meteo_data_count] and [meteo_names].
void ReadOutputAndMeteoSections(RunContext& run);

/// [model_time]. Months and days outside the calendar of the end year move to its nearest day.
void ReadModelTime(RunContext& run);

/// Whether the first value of [radiation_correction] switches that module on.
bool ReadRadiationCorrectionFlag(const ControlFile& control);

}  // namespace zoravi
