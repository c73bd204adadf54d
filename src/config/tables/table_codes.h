#pragma once

#include <limits>
#include <span>
#include <string_view>

#include "config/tables/parameter_tables.h"
#include "framework/process/run_context.h"

// The grids of the control file hold the codes of table entries. At set-up each code is checked and
// replaced by the position of its entry, so that the processes can index the tables directly.

namespace zoravi {

/// A grid of codes, and the words of the messages about it.
struct CodedGrid {
  std::string_view name;
  std::string_view codes;  // what is being checked
  std::string_view item;   // what a code stands for
  std::string_view table;  // where an unknown code is missing
  ExitCode failure;
  float largest_unchecked = -std::numeric_limits<float>::infinity();
};

/// `codes` are those of the table's entries, in their order. A cell's code is the whole part of its
/// value, and must be known on every valid cell. Without the grid nothing happens.
void CheckAndReplaceCodes(RunContext& run, const CodedGrid& coded, std::span<const int> codes);

/// For the grid "landuse", and for the layers of the multilayer table when there is one.
void ReplaceLanduseCodes(RunContext& run, ParameterTables& tables);
/// For the grid "soil_types".
void ReplaceSoilCodes(RunContext& run, const ParameterTable<SoilTableEntry>& soils);

}  // namespace zoravi
