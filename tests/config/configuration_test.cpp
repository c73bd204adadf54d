/*
 * Checks the order in which Configuration reads its input, by damaging the files of a small
 * catchment and looking at which fault is reported.
 */
#include "config/configuration.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "support/catchment.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

void Replace(const std::string& path, std::string_view from, std::string_view to) {
  std::string text = ReadText(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  WriteText(path, text.replace(at, from.size(), to));
}

class ConfigurationTest : public testing::Test {
 protected:
  ConfigurationTest() { catchment.Write(); }

  // Being const, this hides testing::Test::SetUp and does not override it, so it runs only where
  // the test calls it.
  void SetUp() const {
    RunContext run(out);
    const Configuration configuration(run, "model.ctrl");
  }

  Catchment catchment{{.days = 1}};
  mutable std::ostringstream out;
};

// The sections and the tables are read before any grid, so that a fault in them shows first.
TEST_F(ConfigurationTest, ReadsTheSectionsAndTablesBeforeAnyGrid) {
  // Each fault stays in place when the next is added, so every new one must be met before the
  // older ones: the section before the table, the table before the grid.
  std::filesystem::remove("in/zones.asc");
  ExpectError([&] { SetUp(); }, 21, "error opening in/zones.asc\n");

  Replace("model.ctrl", "4 loam 20 38", "4 loam twenty 38");
  ExpectError([&] { SetUp(); }, 29, "Soil table code 4: some values couldn't be read");

  Replace("model.ctrl", "[output_interval]", "[output_intervals]");
  ExpectError([&] { SetUp(); }, 17, "[output_interval](EOF)not found!");
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("reading ")));
}

}  // namespace
}  // namespace zoravi::test
