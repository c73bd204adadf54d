#include "config/tables/landuse_table.h"

#include <gmock/gmock.h>

#include "config/tables/multilayer_table.h"
#include "config/tables/split_tokens.h"
#include "support/expect_error.h"
#include "support/landuse_texts.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

template <typename Value>
std::vector<Value> Column(const LanduseTableEntry& entry, Value Fixpoint::*field) {
  std::vector<Value> values;
  for (const Fixpoint& fixpoint : entry.fixpoints) values.push_back(fixpoint.*field);
  return values;
}

std::string Without(std::string text, std::string_view key) {
  return text.replace(text.find(key), key.size(), "unknown");
}

TEST(SplitTokens, KeepsInnerGapsAndQuotedParts) {
  const struct {
    std::string_view text;
    TrailingPiece trailing;
    std::vector<std::string_view> pieces;
  } cases[] = {{",a,,b,", TrailingPiece::kDrop, {"a", "", "b"}},
               {"a,", TrailingPiece::kKeepEmpty, {"a", ""}},
               {"", TrailingPiece::kKeepEmpty, {""}},
               {",,", TrailingPiece::kKeepEmpty, {"", "", ""}},
               {",,", TrailingPiece::kDrop, {}},
               {R"(x,"a,b",y)", TrailingPiece::kDrop, {"x", R"("a,b")", "y"}},
               {R"("a\",b\\",c,"d,e)", TrailingPiece::kDrop, {R"("a\",b\\")", "c", R"("d,e)"}}};
  for (const auto& c : cases) {
    EXPECT_THAT(SplitTokens(c.text, ",", c.trailing), ElementsAreArray(c.pieces)) << c.text;
  }
}

TEST(LanduseTable, BlockGivesItsListsAndDefaults) {
  const LanduseTableEntry entry = Landuse("JulDays = 1 120 \n 240\t366; LimitReduWet = none;");
  EXPECT_EQ(entry.code, 7);
  EXPECT_EQ(entry.name, "plant");
  EXPECT_THAT(Column(entry, &Fixpoint::day), ElementsAre(0, 1, 120, 240, 366));
  EXPECT_THAT(Column(entry, &Fixpoint::rsc), ElementsAre(80, 90, 60, 70, 80));
  EXPECT_THAT(Column(entry, &Fixpoint::rs_interception), testing::Each(20));
  EXPECT_THAT(Column(entry, &Fixpoint::rs_evaporation), testing::Each(200));
  EXPECT_EQ(entry.h_redu_dry, 3.5F);
  EXPECT_EQ(entry.limit_redu_wet, 0);
  EXPECT_EQ(entry.intercep_cap, -1);
  EXPECT_EQ(entry.vegetation_stop_fixpoint, 0);
  EXPECT_EQ(entry.cultivation.kind, Cultivation::kOther);
}

TEST(LanduseTable, BlockGivesItsOptionalKeys) {
  const LanduseTableEntry entry = Landuse(
      "IntercepCap = 0.3; IntercepCap = 9; rs_evaporation = 1 2; SoilTillage = 90 240;"
      "SR_cultivation = nonconserving; SR_K_ST = 4; SR_rough_coeff2 = 1 2 3; SR_ResidCovrg = 5 6;");
  EXPECT_EQ(entry.intercep_cap, 0.3F);
  EXPECT_THAT(Column(entry, &Fixpoint::rs_evaporation), ElementsAre(2, 1, 2));
  EXPECT_THAT(Column(entry, &Fixpoint::sr_resid_covrg), ElementsAre(6, 5, 6));
  EXPECT_THAT(entry.cultivation.soil_tillage_days, ElementsAre(90, 240));
  EXPECT_EQ(entry.cultivation.kind, Cultivation::kNonconserving);
  EXPECT_EQ(entry.cultivation.k_st, 4);
  EXPECT_THAT(entry.cultivation.rough_coeff2, ElementsAre(1, 2, 3));
}

TEST(LanduseTable, ChillingBlockWarnsOfAMissingOffset) {
  std::ostringstream out;
  const std::string text =
      Block(7, "JulDays = 1 -1 200 366; DP2_Offset_2 = 10;", "DynamicPhenology_2");
  const PhenologyParameters read = ReadLanduseBlock({text}, "DynamicPhenology_2", out).phenology;
  EXPECT_EQ(out.str(),
            "parameter \"DP2_Offset_1\" not found for land use 7; Using default of -3.4\n");
  EXPECT_EQ(read.t_start_index, 2);
  EXPECT_EQ(read.dp2_offset_1, -3.4F);
  EXPECT_EQ(read.dp2_offset_2, 10);
  ExpectError([&] { ReadLanduseBlock({text}, "Other", out); }, 29, "method unknown 7 plant");
}

TEST(LanduseTable, OneLineRow) {
  const auto table = LanduseTable({std::string(kOneLineRow)});
  const LanduseTableEntry& entry = table.entries.front();
  EXPECT_EQ(entry.monthly_rsc.back(), 120);
  EXPECT_THAT(Column(entry, &Fixpoint::day), ElementsAre(-86, 110, 150, 250, 280));
  EXPECT_THAT(Column(entry, &Fixpoint::alt_dep),
              ElementsAre(0.025F, -0.025F, -0.025F, 0.025F, 0.025F));
  EXPECT_THAT(Column(entry, &Fixpoint::root_depth), ElementsAre(0.3F, 0.4F, 0.5F, 0.5F, 0.3F));
  EXPECT_THAT(Column(entry, &Fixpoint::albedo), testing::Each(0.25F));
  EXPECT_THAT(Column(entry, &Fixpoint::rs_interception), testing::Each(20));
  EXPECT_THAT(Column(entry, &Fixpoint::rs_evaporation), testing::Each(200));

  std::ostringstream out;
  const ControlFile longer("", fmt::format("[landuse_table]\n1\n{} 0.5 3.45\n",
                                           kOneLineRow.substr(0, kOneLineRow.size() - 1)));
  EXPECT_EQ(ReadLanduseTable(longer, out).entries[0].h_redu_dry, 0);
  EXPECT_EQ(ReadLanduseTable(longer, out, ModelVariant::kLayeredSoil).entries[0].h_redu_dry, 3.45F);
}

TEST(LanduseTable, BalanceDaysAreTheFirstThatAreGiven) {
  const auto days = [](const std::vector<std::string>& entries) {
    const BalanceDays found = BalanceDaysOf(LanduseTable(entries));
    return std::pair(found.reset, found.write);
  };
  EXPECT_EQ(days({}), std::pair(1, 365));
  EXPECT_EQ(days({Block(1, "JDVegetationWriteForBalance = 300;"),
                  Block(2, "JDVegetationResetForBalance = 40; JDVegetationWriteForBalance = 9;"),
                  std::string(kOneLineRow)}),
            std::pair(40, 300));
}

TEST(LanduseTable, RefusesBadEntries) {
  const std::string general = "landuse table code 7: some values couldn't be read\n";
  const std::string forcing = Block(7, "JulDays = 1 -1 20;", "DynamicPhenology_1");
  const std::pair<std::string, std::string> cases[] = {
      {Without(Block(7, ""), "RootDist"), general + "{ method"},
      {Without(Block(7, ""), "AltDep"), general},
      {Without(forcing, "DP1_T_Bf"), "parameter \"DP1_T_Bf\" not found for land use 7\n" + general},
      {Block(7, "SR_cultivation = deep;"),
       "no valid value for parameter \"SR_cultivation\" for land use 7\n" + general},
      {Block(7, "JulDays = 2 366;", "DynamicPhenology_3"),
       "(Code: 7): for Method DynamicPhenology_3 the first sample day (JulDay) must be 1 and not "
       "2"},
      {Block(7, "JulDays = 1 365;", "DynamicPhenology_3"), "must be 366 and not 365\n" + general},
      {Block(7, "JulDays = 1 366;", "DynamicPhenology_3"), general},
      {Block(7, "JulDays = 1 120 200 -1;", "DynamicPhenology_1"), "found no phenological start"},
      {Block(7, "JulDays = ;"), "found no day"},
      {Block(7, "JulDays = 1 May;"), "found May, expected a number for JulDays"},
      {Block(7, "LAI = 1;"),
       "[landuse_table], line 3: found too few values, expected a number for "
       "LAI\n" +
           general},
      {Block(7, "Z0 = 1 nan;"), "found nan"},
      // Without its "=" a key would read as 0, or take the value of the next key.
      {Block(7, "\nHReduDry 2 ;"),
       "error in model.$$$, section [landuse_table], line 4: found HReduDry 2, expected \"=\" "
       "between HReduDry and its value\n" +
           general + "{ method"},
      {Block(7, "IntercepCap 0.3\n; LAI = 1 1;"), "line 3: found IntercepCap 0.3, expected"},
      {"7 plant method = VariableDayCount\n{ }\n", general + "7 plant method"},
      {"7 plant 0.2 1 2 3\n", "expected a number for rsc"},
      {"\n", "landuse table code 1: some values"},
      {"7 plant { method = VariableDayCount;\n", "expected the \"}\" that closes entry 1"},
      {"", "found the end of the file, expected entry 1 of 1"}};
  for (const auto& c : cases) ExpectError([&] { LanduseTable({c.first}); }, 29, c.second);
}

ParameterTable<MultilayerLanduseEntry> Multilayer(const std::string& lines) {
  return ReadMultilayerLanduseTable(ControlFile("", "[multilayer_landuse]\n" + lines));
}

TEST(MultilayerTable, ReadsCommaListsAndDefaults) {
  const auto table = Multilayer(
      "2\n5 wood { Landuse_Layers = 3, x, 1,-9999;\n k_extinct = 0.4; } rest\n"
      "6 heath { Landuse_Layers = 3 5, 4, 2; LAI_scale = 20; }\n");
  EXPECT_THAT(table.Codes(), ElementsAre(5, 6));
  EXPECT_THAT(table.entries[0].landuse_codes, ElementsAre(3, 1, -9999));
  EXPECT_THAT(table.entries[1].landuse_codes, ElementsAre(3, 4, 2));
  EXPECT_EQ(std::pair(table.entries[0].k_extinct, table.entries[0].lai_scale), std::pair(0.4, 10.));
  EXPECT_EQ(std::pair(table.entries[1].k_extinct, table.entries[1].lai_scale), std::pair(0.3, 20.));
  EXPECT_TRUE(Multilayer("0\n").entries.empty());
  EXPECT_TRUE(ReadMultilayerLanduseTable(ControlFile()).entries.empty());
}

TEST(MultilayerTable, RefusesBadEntries) {
  ExpectError(
      [] { Multilayer("2\n1 a { Landuse_Layers = 3, 5; }\n2 b { Landuse_Layers = 4, 6, 7; }\n"); },
      111, "(here: multilayer-landuse type 2: 3 layers, but multilayer-landuse type 1: 2 layers)");
  const std::pair<std::string, std::string> cases[] = {
      {"1\n4 a { Landuse_Layers = ; }\n",
       "multilayer_landuse_table code 4: some parameters couldn't be read\n4 a {"},
      {"1\n4 a {\nLanduse_Layers = 1; }\n", "found no layer"},
      {"1\n4 a { Landuse_Layers = 1;\nk_extinct 0.4; }\n",
       "line 4: found k_extinct 0.4, expected \"=\" between k_extinct and its value\n"
       "multilayer_landuse_table code 4: some parameters couldn't be read\n4 a {"},
      {"2147483647\n4 a { Landuse_Layers = 1; }\n", "expected entry 2 of 2147483647"},
      {"-1\n", "found -1"},
      {"many\n", "found many"}};
  for (const auto& c : cases) ExpectError([&] { Multilayer(c.first); }, 110, c.second);
  ExpectError([] { ReadMultilayerBlock({"4 a { }"}); }, 110, "Landuse_Layers not found 4 a { }\n");
}

}  // namespace
}  // namespace zoravi::test
