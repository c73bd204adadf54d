#pragma once

#include "config/tables/soil_entry.h"

// Water retention after van Genuchten (1980), and conductivity after Mualem (1976).

namespace zoravi {

/// Below this depth the conductivity falls no further.
inline constexpr double kDeepestRecession = 2;  // m

/// The m that belongs to van Genuchten's n.
inline double MualemExponent(double par_n) { return par_n == 0 ? 0 : 1 - 1 / par_n; }

/// Tabulates the two curves of a layer from its parameters. The last point counts as dry.
void BuildVanGenuchtenTables(SoilLayer& layer);

/// Lowers the conductivity of each layer with the depth of its centre inside its horizon.
void ApplyConductivityRecession(SoilTableEntry& soil);

}  // namespace zoravi
