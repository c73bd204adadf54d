// The grids that a run derives from its inputs and writes once, before the first step.

#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

namespace fs = std::filesystem;

/// The files beside the input grids, and the land-use grids, which have no extension. The program
/// reads its console input from "standard_input".
std::vector<fs::path> SetUpFiles() {
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator("in")) {
    if (file.path().extension().string().starts_with(".$")) files.push_back(file.path());
  }
  for (const auto& file : fs::directory_iterator(".")) {
    const bool is_grid = !file.path().has_extension() && file.path().filename() != "standard_input";
    if (file.is_regular_file() && is_grid) files.push_back(file.path());
  }
  return files;
}

// Without a "RelCellArea" of its own, the control file weighs every cell by 1, also where the cell
// sizes give relative areas of 2, and a cell between the zones that has a value counts once.
TEST(SetUpGrids, CountEachCellOnceWithoutRelativeAreasOfTheControlFile) {
  for (const bool cell_sizes : {false, true}) {
    Catchment catchment({.days = 2});
    if (cell_sizes) {
      catchment.grids["CellSizeX"] = catchment.UniformGrid(catchment.cell_size);
      catchment.grids["CellSizeY"] = catchment.UniformGrid(2 * catchment.cell_size);
    }
    catchment.Write();
    const Outcome outcome = RunProgram();
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

    const std::vector<fs::path> files = SetUpFiles();
    EXPECT_GE(files.size(), 15);
    for (const fs::path& path : files) {
      SCOPED_TRACE(path);
      const GridFile grid = LoadGrid(path);
      float count = 0;
      for (const auto& row : grid.rows) {
        for (const float value : row) count += value > kNodata + 1 ? 1 : 0;
      }
      EXPECT_EQ(grid.header.count, count) << path << (cell_sizes ? " with cell sizes" : "");
    }
  }
}

// Elevation models often mark the land around the zones with -32768.
TEST(SetUpGrids, AHeightOffTheZonesThatNoGroundHasIsNoData) {
  std::map<std::string, std::string> expected;
  for (const char* beyond : {"-9999", "-32768"}) {
    Catchment catchment({.days = 3});
    Rows& elevation = catchment.grids.at("elevation");
    for (std::size_t row = 0; row < elevation.size(); ++row) {
      for (std::size_t column = 0; column < elevation[row].size(); ++column) {
        if (catchment.grids.at("zones")[row][column] == kNodata) elevation[row][column] = kNodata;
      }
    }
    catchment.Write();
    std::string text = ReadText("in/elevation.asc");
    for (std::size_t at = 0; (at = text.find("-9999", at)) != std::string::npos;) {
      text.replace(at, 5, beyond);
      at += 1;
    }
    WriteText("in/elevation.asc", text);
    const Outcome outcome = RunProgram();
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

    std::map<std::string, std::string> files;
    for (const fs::path& path : SetUpFiles()) files[path] = ReadText(path);
    for (const auto& file : fs::directory_iterator("out")) {
      files[file.path()] = ReadText(file.path());
    }
    if (expected.empty()) {
      expected = files;
      continue;
    }
    ASSERT_EQ(files.size(), expected.size());
    for (const auto& [path, bytes] : expected) EXPECT_TRUE(files.at(path) == bytes) << path;
  }
}

}  // namespace
}  // namespace zoravi::test
