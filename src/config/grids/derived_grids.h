#pragma once

#include <string_view>

#include "framework/process/run_context.h"

// What the grids have in common that the configuration derives from others.

namespace zoravi {

inline constexpr std::string_view kNoFreeGridForConfiguration =
    "no free grid found in memory (at position 500)\n";

/// Registers a grid that is 0 on the valid cells. Its file lies beside that of `source`, with
/// `suffix` in place of the extension.
MemoryGrid& AddDerivedGrid(RunContext& run, std::string_view name, const MemoryGrid& source,
                           std::string_view suffix);

/// Writes a derived grid once it is filled, for the user to inspect.
void WriteDerivedGrid(RunContext& run, MemoryGrid& grid);

}  // namespace zoravi
