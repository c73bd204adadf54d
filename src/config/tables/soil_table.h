#pragma once

#include "config/tables/entry_reader.h"
#include "config/tables/parameter_tables.h"

namespace zoravi {

/// The most numerical layers that a soil may have.
inline constexpr int kMostSoilLayers = 10000;

/// Reads [soil_table].
ParameterTable<SoilTableEntry> ReadSoilTable(const ControlFile& control,
                                             ModelVariant variant = ModelVariant::kStandard);

/// The six items of a one-line row: code, name, FCap, mSB, ksat_sarvik and suction.
SoilTableEntry ReadSoilRow(EntryReader& row);

}  // namespace zoravi
