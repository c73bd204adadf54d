/*
 * Checks how soil table text becomes entries with per-layer values, and how a layer's hydraulic
 * curves are looked up. SoilBlock writes a block entry, Soils wraps entries in a [soil_table]
 * section behind their count and reads them, and Column pulls one field out of the layers. Bad
 * input has to end with code 29 or 30 and a given message.
 */
#include "config/tables/soil_table.h"

#include <gmock/gmock.h>

#include <cmath>

#include "config/tables/soil_lookups.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

/// Two horizons of three and two layers. Lists in `keys` hold over those before them.
std::string SoilBlock(std::string_view keys) {
  return fmt::format(
      "3 loam {{ method = MultipleHorizons;\nlayers = 3 2; ksat = 1e-5 1e-6; thickness = 0.4 0.6;\n"
      "theta_sat = 0.5 0.4; theta_res = 0.1 0.1; alpha = 5 1; Par_n = 2 4;\n{} }}\n",
      keys);
}

std::vector<SoilTableEntry> Soils(const std::string& entries, int count = 1,
                                  ModelVariant variant = ModelVariant::kStandard) {
  const ControlFile control("", fmt::format("[soil_table]\n{}\n{}", count, entries));
  return ReadSoilTable(control, variant).entries;
}

std::vector<double> Column(const SoilTableEntry& soil, double SoilLayer::*field) {
  std::vector<double> values;
  for (const SoilLayer& layer : soil.layers) values.push_back(layer.*field);
  return values;
}

TEST(SoilTable, OneLineRow) {
  const SoilTableEntry soil = Soils("4 clay 24 34 2e-7 450 and a remark\n").front();
  EXPECT_EQ(soil.code, 4);
  EXPECT_EQ(soil.ksat_sarvik, 2e-7F);
  EXPECT_EQ(soil.suction, 450);
  // The expected 0.1 equals (34 - 24) / 100, from the row's third and fourth fields.
  EXPECT_FLOAT_EQ(soil.drainable_porosity, 0.1F);
}

TEST(SoilTable, BlockSpreadsHorizonsOverLayers) {
  const SoilTableEntry soil = Soils(SoilBlock("PMacroThresh = 3.6; theta_res = 0.1 0.2;")).front();
  EXPECT_THAT(Column(soil, &SoilLayer::ksat), ElementsAre(1e-5, 1e-5, 1e-5, 1e-6, 1e-6));
  EXPECT_THAT(Column(soil, &SoilLayer::theta_res), ElementsAre(0.1, 0.1, 0.1, 0.2, 0.2));
  // par_m follows from Par_n as 1 - 1 / n: 1 - 1/2 = 0.5 and 1 - 1/4 = 0.75.
  EXPECT_THAT(Column(soil, &SoilLayer::par_m), ElementsAre(0.5, 0.5, 0.5, 0.75, 0.75));
  // 3.6 mm/h is 0.0036 m in 3600 s, hence 1e-6 m/s.
  EXPECT_DOUBLE_EQ(soil.p_macro_thresh, 1e-6);
  // Without its own key, ksat_sarvik comes from the first horizon's ksat.
  EXPECT_EQ(soil.ksat_sarvik, 1e-5F);
  EXPECT_EQ(soil.suction, 300);
  EXPECT_FLOAT_EQ(soil.drainable_porosity, 0.1F);
}

TEST(SoilTable, KsatIsNotTakenFromKsatSarvik) {
  const SoilTableEntry soil =
      Soils(SoilBlock("ksat_sarvik = 7e-4; GrainSizeDist = 0.5 0.3 0.2 0 0 0 0;")).front();
  EXPECT_EQ(soil.ksat_sarvik, 7e-4F);
  EXPECT_EQ(soil.layers.back().ksat, 1e-6);
  EXPECT_EQ(soil.grain_size_dist[1], 0.3);
}

TEST(SoilTable, RecessionStartsAnewInEachHorizonAndEndsAtTwoMetres) {
  // The centres lie at 0.2, 0.6, 1, 1.5 and 2.1 m.
  const SoilTableEntry soil = Soils(SoilBlock("ksat = 1 1; k_recession = 0.03125 0.5;")).front();
  // Ksat is multiplied by k_recession raised to the depth below the horizon's top: 0.03125 is
  // 0.5^5, so 0.2 m gives 0.5 and 0.6 m gives 0.125. The second horizon starts at 1.2 m, so its
  // centre at 1.5 m gives 0.5^0.3; at 2.1 m the factor is 1.
  EXPECT_THAT(Column(soil, &SoilLayer::ksat),
              Pointwise(DoubleNear(1e-12), {0.5, 0.125, 0.03125, std::pow(0.5, 0.3), 1.0}));
}

TEST(SoilTable, VanGenuchtenCurvesAndTheirLookUps) {
  const SoilLayer layer = Soils(SoilBlock("")).front().layers.front();
  // At a suction of 0.2, alpha h is 1, and with n = 2 the saturation is the root of one half.
  const double saturation = std::sqrt(0.5);
  const double theta = 0.1 + 0.4 * saturation;
  EXPECT_NEAR(GetThetaAtSuction(layer, 0.2), theta, 1e-12);
  EXPECT_NEAR(GetSuctionAtTheta(layer, theta), 0.2, 1e-12);
  // With m = 0.5, (1 - S^(1/m))^m is the root of 1 - 0.5, which is the saturation again.
  EXPECT_NEAR(GetRelativeConductivityAtTheta(layer, theta),
              std::sqrt(saturation) * (1 - saturation) * (1 - saturation), 1e-12);

  // Look-ups are linear between points: 0.25 is midway from 0.2 to 0.3, where alpha h is 1.5 and 1
  // + 1.5^2 = 3.25.
  const double halfway = (theta + 0.1 + 0.4 / std::sqrt(3.25)) / 2;  // to the point at 0.3
  EXPECT_NEAR(GetThetaAtSuction(layer, 0.25), halfway, 1e-12);
  EXPECT_NEAR(GetSuctionAtTheta(layer, halfway), 0.25, 1e-12);

  // Arguments beyond the curve are held at its ends, saturated on one side and residual on the
  // other.
  EXPECT_EQ(GetThetaAtSuction(layer, -1), 0.5);
  EXPECT_EQ(GetThetaAtSuction(layer, 150), 0.1);
  EXPECT_EQ(GetSuctionAtTheta(layer, 0.1), 150);
  EXPECT_EQ(GetSuctionAtTheta(layer, 0.6), 0);
  EXPECT_EQ(GetRelativeConductivityAtTheta(layer, 0.1), 0);
  EXPECT_EQ(GetRelativeConductivityAtTheta(layer, 0.5), 1);
  EXPECT_EQ(GetRelativeConductivityAtTheta(layer, 0.6), 1);
}

TEST(SoilTable, RefusesBadEntries) {
  const std::string general = "Soil table code 3: some values couldn't be read\n";
  // The layer counts 2147483647 and 1 add up to more than a 32-bit int holds, yet the message must
  // show the true sum.
  const std::pair<std::string, std::string> cases[] = {
      {"3 loam { layers = 1; }\n", "soil table definition method unknown 3 loam {"},
      {"3 loam { MultipleHorizons; layers = 1; ksat_sarvik = 1; }\n", general},
      {"3 loam MultipleHorizons }\n", general},
      {SoilBlock("GrainSizeDist = 0 0.5 0.5 0 0 0 0;"), "sand must be > 0 \nsoil type: 3\n{ meth"},
      {SoilBlock("GrainSizeDist = 1 0.5 -0.5 0 0 0 0;"), "(sand must be >0)\nsoil type: 3\n"},
      {SoilBlock("GrainSizeDist = 0.5 0.3 0.1 0 0 0 0;"), "must be 1.0\n soil type: 3\n"},
      {SoilBlock("layers = ;"), "found 0 layers"},
      {SoilBlock("layers = 3 -1;"), "found -1 layers"},
      {SoilBlock("layers = 2147483647 1;"), "found 2147483648 layers"},
      {SoilBlock("alpha = 5;"), "expected a number for alpha\n" + general},
      {SoilBlock("FCap = wet;"), "found wet"},
      {SoilBlock("FCap 30;"),
       "found FCap 30, expected \"=\" between FCap and its value\n" + general},
      {"3 loam 20 38 3e-6\n", "expected a number for suction\n" + general},
      {"[next_section]\n", "found no code and name"}};
  for (const auto& c : cases) ExpectError([&] { Soils(c.first); }, 29, c.second);
  // Both entries are valid alone, but soils of one table must agree in their number of layers, and
  // a one-line row has none.
  ExpectError([] { Soils("4 clay 24 34 2e-7 450\n" + SoilBlock(""), 2); }, 30,
              "(here: soil type 3: 5 layers, but soil type 4: 0 layers)\n\n");
}

TEST(SoilTable, LayeredRow) {
  const auto read = [](const std::string& profile) {
    return Soils("4 clay 24 34 1 450 " + profile + "\n", 1, ModelVariant::kLayeredSoil).front();
  };
  const SoilTableEntry soil = read("1 0.5 0.1 5 2  4 1  90 0.25");
  // The top metre is split into 0.05 m and the remaining 0.95 m.
  EXPECT_THAT(Column(soil, &SoilLayer::thickness), ElementsAre(0.05, 0.95, 1, 1));
  // The exponents are 0.025, 0.5, 1.5 and 1.5 again: 0.25^0.5 = 0.5 and 0.25^1.5 = 0.125. The
  // layer below 2 m repeats the value above it, whereas in a block the factor returns to 1.
  EXPECT_THAT(Column(soil, &SoilLayer::ksat),
              Pointwise(DoubleNear(1e-12), {std::pow(0.25, 0.025), 0.5, 0.125, 0.125}));
  EXPECT_NEAR(GetThetaAtSuction(soil.layers.back(), 0.2), 0.1 + 0.4 * std::sqrt(0.5), 1e-12);
  EXPECT_EQ(soil.maxratio, 90);

  ExpectError([&] { read("2"); }, 30, "format instead.\nsoil table code 4: some values");
  ExpectError([&] { read("1 0.5 0.1 5 2  4 0.08  90 0.25"); }, 30, "layers (here 0.08 m)");
  ExpectError([&] { read("1 0.5 0.1 5 2  0 1  90 0.25"); }, 30, "found 0 layers");
}

}  // namespace
}  // namespace zoravi::test
