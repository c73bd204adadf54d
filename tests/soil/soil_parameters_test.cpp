/*
 * Feeds small parameter tables, written as control file text, to ReadSoilParameters and checks
 * which column a subbasin gets, how values are converted to the time step, and how faults are
 * reported. Read builds the zone list and the section for the tests, so a case needs just codes
 * and a table. The first row of a table lists codes, and 14 rows of parameters follow.
 */
#include "soil/soil_parameters.h"

#include <gmock/gmock.h>

#include <cmath>

#include "support/expect_error.h"

namespace zoravi::test {
namespace {

std::vector<SoilParameters> Read(const std::vector<int>& codes, const std::string& table,
                                 float step_minutes = 60) {
  ZoneList list;
  for (const int code : codes) list.records.push_back({.code = code});
  const ControlFile control("model.$$$", "[soil_model]\n" + table);
  SectionReader section = control.Section("soil_model", "soil_model");
  return ReadSoilParameters(section, list, step_minutes, control.path());
}

// With codes 2, 5 and 8 listed, subbasin 1 lies before the first column and takes it too; with 8
// alone, one column serves the four subbasins.
TEST(SoilParameters, AColumnServesTheSubbasinsUpToTheNextListedOne) {
  const struct {
    std::vector<int> codes;
    std::string code_row;
    std::vector<float> columns;
  } cases[] = {
      {{1, 2, 5, 8}, "1 2 5 8", {1, 2, 3, 4}}, {{1, 2, 5, 8}, "8", {1, 1, 1, 1}},
      {{1, 2, 5, 8}, "1\n8 9", {1, 1, 1, 2}},  {{1, 2, 5, 8}, "2 5 8", {1, 1, 2, 3}},
      {{1, 2, 5, 8}, "1 5 2 8", {1, 2, 2, 3}}, {{0, 3, 4}, "0 3 4", {1, 2, 3}},
      {{0, 3, 4}, "3 4", {1, 1, 2}},           {{0}, "0", {1}},
  };
  for (const auto& given : cases) {
    std::string table = given.code_row + "\n";
    // The rows are alike and hold their own column numbers, so the field read back tells which
    // column was used.
    for (int row = 0; row < 14; ++row) table += "1 2 3 4 5\n";
    std::vector<float> columns;
    for (const SoilParameters& read : Read(given.codes, table)) {
      columns.push_back(read.snow_runoff_share);
    }
    EXPECT_EQ(columns, given.columns) << given.code_row;
  }
}

TEST(SoilParameters, AreConvertedToTheTimeStep) {
  // A step is 24 hours: 0.03 m becomes 30 mm, 48 hours become e^(-24 / 48), 2 hours become 120
  // minutes, 0.5 per hour becomes 12, and the limit of 2 becomes 2 * 24^0.6 = 13.46.
  const SoilParameters read =
      Read({1}, "1\n0.03\n2\n3\n0.0009\n5\n48\n2\n0.5\n9\n10\n11\n2\n13\n14\n", 1440).front();
  EXPECT_THAT(read, testing::FieldsAre(30, 2, 3, 60, 5, testing::FloatEq(std::exp(-0.5F)), 120, 12,
                                       9, 10, 11, testing::FloatNear(13.46346F, 1e-5F), 13, 14));
}

TEST(SoilParameters, BadTablesAreRefused) {
  const struct {
    const char* table;
    int code;
    const char* text;
  } cases[] = {
      {"1 x", 10, "------\nerror reading code[1] for soil_model\npossible error by using"},
      {"1 2 4", 10, "there is no code 2 (from model.$$$) for a subbasin in soil_model\n"},
      {"-1", 10, "there is no code -1 "},
      {"1 4\n1 1\n1 1\n1 x", 10, "error reading Kkorr[4] for soil_model\n"},
      {"1 4\n1 0", 1, "recession parameter m for subbasin 4 is negative! (0)\n"},
      {"1 4\n1 1\n-1e-9 1", 1, "line 4: found Tkorr -1e-09 for subbasin 1, expected a value of 0"},
      {"1 4\n1e37", 1, "found m 1e+37"},
  };
  for (const auto& given : cases) {
    ExpectError([&] { Read({1, 4}, given.table); }, given.code, given.text);
  }
}

}  // namespace
}  // namespace zoravi::test
