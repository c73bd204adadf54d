/*
 * Checks that codes in grids and in the multilayer table are replaced by positions, counted from
 * 1, in the parameter tables, and that unknown codes end the run. Each test fills the fixture's
 * empty tables as needed, adds a grid by name, calls a replace function and looks at the grid, the
 * messages or the error.
 */
#include "config/tables/table_codes.h"

#include <gmock/gmock.h>

#include "config/tables/irrigation_codes.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class TableCodesTest : public testing::Test {
 protected:
  // One row of six cells: the first four are active, the last two lie outside the area.
  TestRun run{{{1, 1, 1, 1, kNodata, kNodata}}};
  ParameterTables tables;
};

TEST_F(TableCodesTest, CodesBecomePositionsOnceEach) {
  tables.soil.entries = {{.code = 5}, {.code = 1}, {.code = 3}};
  const Grid& grid = run.AddGrid("soil_types", {{5, 1, 5.5, 3.5, 5, 8}});
  ReplaceSoilCodes(run.context, tables.soil);
  // Cell values are truncated, so 5.5 counts as 5. The 1 that came from 5 isn't replaced again by
  // 2, and the unknown 8 is accepted because its cell lies outside the area. Code 3 is already at
  // position 3, so no message follows.
  EXPECT_THAT(ToRows(grid)[0], ElementsAre(1, 2, 1, 3, 1, 8));
  EXPECT_THAT(run.messages.str(),
              testing::EndsWith("\n5 replaced by 1 ...\n1 replaced by 2 ...\n"));
}

TEST_F(TableCodesTest, UnknownCodesEndTheRun) {
  tables.landuse.entries = {{.code = 1}};
  for (const char* name : {"landuse", "soil_types", "irrigation_codes"}) {
    run.AddGrid(name, {{1, 1, 1e30F, 1, 1, 1}});
  }
  const std::string end = " control file \n" + std::string(71, '-') + "\n\n";
  ExpectError([&] { ReplaceLanduseCodes(run.context, tables); }, 31,
              "(landuse)\nis not present in the land use table in the" + end);
  ExpectError([&] { ReplaceSoilCodes(run.context, tables.soil); }, 32, "-\nsoil type 1 in grid ");
  ExpectError([&] { ReplaceIrrigationCodes(run.context, std::vector{1}); }, 31,
              "irrigation type 1e+30 in grid ");
  // Once the multilayer table has entries, land use codes are looked up there instead, and the
  // error code changes to 311.
  tables.multilayer.entries = {{.code = 1, .landuse_codes = {1}}};
  ExpectError([&] { ReplaceLanduseCodes(run.context, tables); }, 311, "multilayer-landuse-table");
}

TEST_F(TableCodesTest, CellsWithoutIrrigationNeedNoEntry) {
  const Grid& grid = run.AddGrid("irrigation_codes", {{0, 9, kNodata, -1, 0, 0}});
  ReplaceIrrigationCodes(run.context, std::vector{9});
  // 0, -1 and nodata stay as they are, though the list holds only 9.
  EXPECT_THAT(ToRows(grid)[0], ElementsAre(0, 1, kNodata, -1, 0, 0));
}

TEST_F(TableCodesTest, LayerCodesBecomePositionsInTheLanduseTable) {
  run.AddGrid("landuse", 1);
  tables.landuse.entries = {{.code = 7}, {.code = 1}};
  // The grid's 1 is also position 1 in the multilayer table, so replace can run repeatedly on one
  // grid.
  const auto replace = [&](const std::vector<int>& layers) {
    tables.multilayer.entries = {{.code = 1, .landuse_codes = layers}};
    ReplaceLanduseCodes(run.context, tables);
    return tables.multilayer.entries[0].landuse_codes;
  };
  // -9999 stands for no layer and is kept, except in first place, where it is refused.
  EXPECT_THAT(replace({7, -9999, 1}), ElementsAre(1, -9999, 2));
  EXPECT_THAT(run.messages.str(), HasSubstr("Landuse 1: changed Layer-Code #3 from 1 to 2\n"));
  ExpectError([&] { replace({-9999, 7}); }, 311, "Here, line 1 contains -9999 as first layer code");
  ExpectError([&] { replace({7, 2}); }, 311, "Here, code 2 is missing.");
}

TEST_F(TableCodesTest, EveryMultilayerEntryNeedsKnownLayerCodesAndAFirstLayer) {
  run.AddGrid("landuse", 1);
  tables.landuse.entries = {{.code = 7}};
  const auto replace = [&](const std::vector<int>& layers) {
    tables.multilayer.entries = {{.code = 1, .landuse_codes = layers}};
    ReplaceLanduseCodes(run.context, tables);
  };
  EXPECT_NO_THROW(replace({7, -9999}));
  const std::string rule = std::string(71, '-') + "\n\n";
  ExpectError(
      [&] {
        replace({-9999, 7});
      },
      311,
      "must be a valid entry (not 9999 or larger):\nHere, line 1 contains -9999 as first "
      "layer code.\n" +
          rule);
  ExpectError(
      [&] {
        replace({7, 8});
      },
      311,
      "Error: not all layer codes from landuse 1 from MultiLayer_Landuse-Table\nare present "
      "in the landuse-table in the control file: Here, code 8 is missing.\n" +
          rule);
}

}  // namespace
}  // namespace zoravi::test
