#pragma once

#include <optional>
#include <string>
#include <vector>

#include "meteo/weather.h"
#include "support/test_run.h"

namespace zoravi::test {

inline constexpr float kGap = -9999;  // beyond the default bound of a Variable

/// The section of a variable.
struct Variable {
  std::string name = "temperature";
  int method = 1;
  std::string station_files = "stations.txt";
  std::string regression_files = "regression.txt";
  float scaling = 1;
  float bound = 9998;
  float weight = 2;
  float fraction = 0.25;
  float max_distance = 1e6;
  float slope = 0;
  float ratio = 1;
  std::string limits = "-1e9\n0\n1e9\n0";
  std::string scenario = "0";

  std::string Text() const;
};

/// The five lines that head a station file; all stations stand at 500 m.
std::string StationHeader(const std::vector<Position>& stations);
/// Daily records from 1 January 2001 on.
std::string DailyRecords(const Rows& records);
void WriteStations(const std::vector<Position>& stations, const Rows& records,
                   const std::string& path = "stations.txt");
void WriteRegression(const Rows& records, const std::string& path = "regression.txt");
/// The coefficients of one line for all altitudes.
std::vector<float> OneLine(float intercept, float gradient = 0);

/// A run with the grids that the interpolators need. The cell in the south-west is at (0, 0), and
/// the ground at 1000 m.
class MeteoRun : public TestRun {
 public:
  explicit MeteoRun(const Rows& zones = {{1}});
  MeteoRun(int rows, int columns) : MeteoRun(Rows(rows, std::vector<float>(columns, 1))) {}

  /// Builds the weather; gives the interpolator of the first variable.
  Interpolator& Start(const std::vector<Variable>& variables, const std::string& more = "");
  /// Interpolates the current records and moves on; gives the grid of the first variable.
  Rows Step();
  /// The north-western cell in every step until the weather ends.
  std::vector<float> Series();

  Position PositionOf(Cell cell) { return {grid("CoordX")[cell], grid("CoordY")[cell]}; }

  RegressionRegions regions;
  std::optional<Weather> weather;
  bool goes_on = true;
};

}  // namespace zoravi::test
