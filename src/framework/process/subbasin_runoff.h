#pragma once

#include <string>
#include <vector>

#include "framework/grid/zones.h"

namespace zoravi {

/// The runoff of the current step. The soil model owns it and fills it, except for the glacier
/// subbasins, which the snow model fills; routing reads it.
struct SubbasinRunoff {
  ZoneList subbasins;         // of the soil model
  std::vector<float> runoff;  // mm per step, by index in `subbasins`
};

/// The file through which the soil model and routing hand their state to a later run.
struct StorageFile {
  std::string path;
  int read_switch = 0;  // of the soil model; 0 starts afresh
};

}  // namespace zoravi
