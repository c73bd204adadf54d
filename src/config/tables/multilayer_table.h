#pragma once

#include "config/tables/parameter_tables.h"
#include "config/tables/table_section.h"

namespace zoravi {

/// Reads [multilayer_landuse]; the table is empty without that section.
ParameterTable<MultilayerLanduseEntry> ReadMultilayerLanduseTable(const ControlFile& control);

MultilayerLanduseEntry ReadMultilayerBlock(const EntryText& block);

}  // namespace zoravi
