#pragma once

#include <fmt/core.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/date.h"
#include "support/scratch.h"

namespace zoravi::test {

struct CatchmentOptions {
  // At least 16 each. About three cells in four are valid: 72 by 80 give over 4000.
  int columns = 20;
  int rows = 24;
  int step_minutes = 1440;  // whole hours that divide a day
  ModelDate first_day = {2003, 10, 1};
  int days = 30;
  int statcode = 2001;  // of every statistics file
};

struct Station {
  float altitude, x, y;
};

/// A synthetic mountain valley, 20 km wide, with a control file that switches every module on. All
/// of it is plain data that a test may change before it writes the files:
///
///     Catchment catchment({.days = 10});
///     catchment.Set("snow_model", "method", 1);
///     catchment.SetWeather("precipitation", 0);
///     catchment.Write();
///     ASSERT_EQ(RunProgram().exit_code, 0);
///     const auto discharge = LoadSeries("out/discharge.txt");
///
/// The river runs south. Subbasin 70, the glacier, drains into 10; 10 and 20 into 30, which holds
/// the lake; 30, 40 and 50 into the outlet, 60. Water is led from 10 to 50, and 60 has a constant
/// inflow and an abstraction. The forest has two land-use layers. Results go to out/, the grids at
/// the end of the run; catchment_sections.cpp shows their names and the label of every line.
class Catchment {
 public:
  static constexpr int kGlacier = 70, kLakeBasin = 30, kOutlet = 60;

  /// The lines of a section. A line may end in "# label", by which Set finds it.
  using Section = std::vector<std::string>;

  explicit Catchment(const CatchmentOptions& options = {});

  /// Gives a line of a section a new value. Lines count from 1.
  template <typename Value>
  void Set(const std::string& section, int line, const Value& value) {
    Replace(sections.at(section).at(line - 1), fmt::format("{}", value));
  }
  template <typename Value>
  void Set(const std::string& section, std::string_view label, const Value& value) {
    Set(section, LineOf(section, label), value);
  }
  int LineOf(const std::string& section, std::string_view label) const;

  /// The same value at every station and date.
  void SetWeather(const std::string& variable, float value);
  /// Both dates must be among `dates`.
  void SetPeriod(const ModelDate& first, const ModelDate& last);
  /// Makes every module start from what an earlier run has left in out/.
  void StartFromStoredState();
  /// Compares the outlet with a discharge in mm for each of `dates`.
  void Observe(const std::vector<float>& discharge);

  /// A grid with `value` on the valid cells.
  Rows UniformGrid(float value) const;
  /// The km² of the subbasins with these codes together.
  double Area(const std::vector<int>& codes) const;
  /// The text of a table file without a header: one of `records` behind each of `dates`.
  std::string DatedTable(const Rows& records) const;

  /// Writes the control file and in/, and makes out/, in the working directory.
  void Write(const std::string& control_file = "model.ctrl") const;

  /// The working directory, while the catchment lives.
  ScratchDirectory directory;

  float cell_size;  // m; the lower-left corner is (0, 0)
  /// Written to in/<name>.asc. All but "zones" and "elevation" are standard grids of their name.
  std::map<std::string, Rows> grids;

  std::vector<Station> stations;
  std::vector<ModelDate> dates;
  /// Written to in/<name>.txt: a row for each date, with a value for each station.
  std::map<std::string, Rows> weather;
  /// Written to in/regression.txt: eleven coefficients of the temperature for each date.
  Rows regression;

  /// By name, without brackets. Unless a test adds them, [standard_grids] follows from `grids` and
  /// [meteo_data_count] from [meteo_names].
  std::map<std::string, Section> sections;
  std::vector<float> observed;

 private:
  static void Replace(std::string& line, const std::string& value);

  void MakeGrids(const CatchmentOptions& options);
  void MakeWeather(const CatchmentOptions& options);
  void MakeSections(const CatchmentOptions& options);
  std::string StationFile(const std::string& variable) const;
  std::string ControlText() const;
};

}  // namespace zoravi::test
