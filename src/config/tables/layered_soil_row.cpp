/*
 * Reads a soil type with a uniform profile from a single row. ReadSoilRow takes the leading items,
 * and the same reader goes on through the rest, so the order of the reads is the format of the
 * row. One layer is completed and copied for the whole profile, and DivideProfile then sets what
 * differs between the copies: thickness and conductivity.
 */
#include "config/tables/layered_soil_row.h"

#include <cmath>

#include "config/tables/soil_hydraulics.h"
#include "config/tables/soil_table.h"

namespace zoravi {
namespace {

constexpr TableKind kLayeredRow = {"soil table", "values", ExitCode::kBadLayeredSoilRow};
constexpr double kTopThickness = 0.05;  // m

/// The first two layers together are as thick as each of the others.
void DivideProfile(double thickness, SoilTableEntry& soil) {
  for (std::size_t index = 0; index < soil.layers.size(); ++index) {
    SoilLayer& layer = soil.layers[index];
    // From the third layer on this is the depth of the centre: with layers of 0.5 m, index 2 spans
    // 0.5 to 1 m and gets 1.5 * 0.5 = 0.75 m.
    double depth = (static_cast<double>(index) - 0.5) * thickness;  // m
    layer.thickness = thickness;
    if (index == 0) {
      layer.thickness = kTopThickness;
      depth = kTopThickness / 2;
    } else if (index == 1) {
      layer.thickness = thickness - kTopThickness;
      depth = (layer.thickness - kTopThickness) * 0.5 + kTopThickness;
    }
    // Past the limit a layer repeats the one above, which the loop has already set. With layers of
    // 0.5 m, index 4 (1.75 m) is still computed and index 5 (2.25 m) copies it.
    layer.ksat = index >= 2 && depth > kDeepestRecession
                     ? soil.layers[index - 1].ksat
                     : std::pow(soil.k_reduction_base, depth) * soil.ksat_sarvik;
  }
}

}  // namespace

SoilTableEntry ReadLayeredSoilRow(const EntryText& line) {
  EntryReader row(kLayeredRow, line, line.text);
  SoilTableEntry soil = ReadSoilRow(row);
  soil.method = row.Next<int>("the method");
  if (soil.method != 1) {
    row.Fail(
        fmt::format("error reading soil parameters for soil type {}: only old method 1 "
                    "(van-Genuchten Parameter) is supported in Zoravi newer than 6.4.\n"
                    "Use the new soil type table format instead.\n",
                    soil.code));
  }

  SoilLayer layer{.theta_sat = row.Next<double>("theta_sat"),
                  .theta_res = row.Next<double>("theta_res"),
                  .alpha = row.Next<double>("alpha"),
                  .par_n = row.Next<double>("Par_n")};
  layer.par_m = MualemExponent(layer.par_n);
  // The curves depend on neither thickness nor ksat, so they are built once, before the layer is
  // copied.
  BuildVanGenuchtenTables(layer);
  const int layer_count = row.Next<int>("layers");
  if (layer_count < 1 || layer_count > kMostSoilLayers) {
    row.Refuse(fmt::format("{} layers", layer_count), fmt::format("1 to {}", kMostSoilLayers));
  }
  soil.layers.assign(layer_count, layer);

  const auto thickness = row.Next<double>("thickness");
  soil.maxratio = row.Next<double>("maxratio");
  soil.k_reduction_base = row.Next<double>("the base of the conductivity");
  // Has to come before DivideProfile, which gives the second layer what the top one leaves: 0.05 m
  // at the smallest thickness allowed, 0.1 m.
  if (thickness < 2 * kTopThickness) {
    row.Fail(fmt::format(
        "\nerror soil type {}:\nthickness of single layers (here {:g} m)\nhas to be at minimum "
        "twice as thick as the\nthickness of the top layer (here {:g} m)\n",
        soil.code, thickness, kTopThickness));
  }
  DivideProfile(thickness, soil);
  return soil;
}

}  // namespace zoravi
