#pragma once

#include "config/tables/soil_entry.h"
#include "config/tables/table_section.h"

namespace zoravi {

/// The longer one-line row of ModelVariant::kLayeredSoil. After the usual six items it describes a
/// uniform profile: the method (1), theta_sat, theta_res, alpha, n, the number of layers, their
/// thickness, maxratio and the base of the conductivity's decline with depth.
SoilTableEntry ReadLayeredSoilRow(const EntryText& line);

}  // namespace zoravi
