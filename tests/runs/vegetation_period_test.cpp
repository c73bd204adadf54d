#include <fmt/core.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

/// The value of the first valid cell of each vegetation-period file in out/, by name.
std::map<std::string, float> VegetationPeriodFiles() {
  std::map<std::string, float> files;
  for (const auto& file : std::filesystem::directory_iterator("out")) {
    const std::string name = file.path().filename();
    if (!name.ends_with("_vegper.sum")) continue;
    for (const auto& row : LoadGrid(file.path()).rows) {
      const auto cell = std::find_if(row.begin(), row.end(), [](float v) { return v != kNodata; });
      if (cell == row.end()) continue;
      files[name] = *cell;
      break;
    }
  }
  return files;
}

std::vector<std::string> NamesOf(const std::map<std::string, float>& files) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  return names;
}

// With the table's days, 1 and 365, a period begins after 1 January and ends with day 365: 31
// December, or 30 December in a leap year. A grid of 1 counts its 364 steps; a temperature of the
// day of the month sums the months' 1 + 2 + ... + length, less the 1 of 1 January, and in 2004 less
// the 31 of 31 December too. The interpolated temperature is recorded before the land-use update
// and the grid of 1 after it, in the same step.
TEST(VegetationPeriod, EachYearIsWrittenOnceUnderItsOwnYearAcrossALeapYear) {
  Catchment catchment({.first_day = {2003, 1, 1}, .days = 4 * 365 + 1 + 4});
  for (std::size_t step = 0; step < catchment.dates.size(); ++step) {
    catchment.weather["temperature"][step].assign(catchment.stations.size(),
                                                  static_cast<float>(catchment.dates[step].day));
  }
  catchment.Set("temperature", "method", 1);  // one value at all stations gives it to every cell
  catchment.Set("temperature", "temperature code", 1000);
  catchment.Set("variable_grids", "count", 4);
  Catchment::Section& grids = catchment.sections.at("variable_grids");
  grids.insert(grids.end(), {"out/steps.grd steps 0 1", "1000", "0"});
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);

  constexpr float kMonths = 7 * 496 + 4 * 465;  // the sums 1 + ... + 31 and 1 + ... + 30
  std::map<std::string, float> expected;
  for (const int year : {3, 4, 5, 6}) {
    const std::string label = fmt::format("_{:04}_vegper.sum", year);
    expected["steps" + label] = 364;
    const float february = year == 4 ? 435 : 406;
    const float last_days = year == 4 ? 1 + 31 : 1;
    expected["temperature" + label] = kMonths + february - last_days;
  }
  const auto files = VegetationPeriodFiles();
  EXPECT_EQ(NamesOf(files), NamesOf(expected));
  for (const auto& [name, value] : expected) {
    if (files.contains(name)) {
      EXPECT_NEAR(files.at(name), value, 0.01) << name;
    }
  }
}

}  // namespace
}  // namespace zoravi::test
