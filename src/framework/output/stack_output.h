#pragma once

#include "framework/output/grid_output.h"

namespace zoravi {

/// What the sums and extremes of an entry with a stack are taken from.
enum class StackStatistics {
  kOfLayerOne,  // which is copied into the entry's grid
  kOfOwnGrid,
};

/// Takes the place of GridOutput::Record for an entry with a stack: records its grid, and then
/// writes the stack if the units digit of the write code is due.
void WriteStackOutputs(GridOutput& output, const ModelDate& date,
                       StackStatistics statistics = StackStatistics::kOfLayerOne);

}  // namespace zoravi
