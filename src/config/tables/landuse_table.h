#pragma once

#include <iosfwd>
#include <string_view>

#include "config/tables/parameter_tables.h"
#include "config/tables/table_section.h"

namespace zoravi {

/// Reads [landuse_table]; warnings go to `out`.
ParameterTable<LanduseTableEntry> ReadLanduseTable(const ControlFile& control, std::ostream& out,
                                                   ModelVariant variant = ModelVariant::kStandard);

/// `method_word` is the name of the block's method, such as "VariableDayCount".
LanduseTableEntry ReadLanduseBlock(const EntryText& block, std::string_view method_word,
                                   std::ostream& out);

/// The days of the year on which the grid outputs begin and write their vegetation-period sums.
struct BalanceDays {
  int reset = 1;
  int write = 365;
};

/// Each day is that of the first entry that has one.
BalanceDays BalanceDaysOf(const ParameterTable<LanduseTableEntry>& table);

}  // namespace zoravi
