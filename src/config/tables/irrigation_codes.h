#pragma once

#include <span>

#include "config/tables/table_codes.h"

namespace zoravi {

/// For the grid "irrigation_codes", given the codes of the irrigation table in their order. Cells
/// of 0 or less are not irrigated and need no entry.
inline void ReplaceIrrigationCodes(RunContext& run, std::span<const int> codes) {
  CheckAndReplaceCodes(run,
                       {.name = "irrigation_codes",
                        .codes = "codes in irrigation grid",
                        .item = "irrigation type",
                        .table = "the irrigation table in the control file",
                        .failure = ExitCode::kUnknownIrrigationCode,
                        .largest_unchecked = 0},
                       codes);
}

}  // namespace zoravi
