/*
 * Turns short descriptions into the files and the control text that a run reads, and drives the
 * weather through its steps. Start must come before Step and Series; Series repeats Step until
 * goes_on, set from Advance, is false.
 */
#include "meteo_run.h"

#include <fmt/format.h>

#include "framework/grid/walk.h"

namespace zoravi::test {

std::string Variable::Text() const {
  return fmt::format(
      "[{0}]\n{1}\n{2}\n{3}\n{0}.grd\n0\n{4}\n{0}.stat 2001\n{5}\n{6}\n{7}\n", name, method,
      station_files, regression_files, scaling,
      fmt::join(std::vector{bound, weight, fraction, max_distance, slope, ratio}, "\n"), limits,
      scenario);
}

std::string StationHeader(const std::vector<Position>& stations) {
  std::string altitudes, x, y;
  for (const Position station : stations) {
    altitudes += " 500";
    x += fmt::format(" {}", station.x);
    y += fmt::format(" {}", station.y);
  }
  return fmt::format("title\nY M D H{}\nY M D H{}\nY M D H{}\nnames\n", altitudes, x, y);
}

std::string DailyRecords(const Rows& records) {
  std::string text;
  // The month stays January, so more than 31 records would give impossible dates.
  int day = 0;
  for (const auto& values : records) {
    text += fmt::format("2001 1 {} 24 {}\n", ++day, fmt::join(values, " "));
  }
  return text;
}

void WriteStations(const std::vector<Position>& stations, const Rows& records,
                   const std::string& path) {
  WriteText(path, StationHeader(stations) + DailyRecords(records));
}

void WriteRegression(const Rows& records, const std::string& path) {
  WriteText(path, "jr mo tg st\n" + DailyRecords(records));
}

std::vector<float> OneLine(float intercept, float gradient) {
  // The same line stands in three height zones parted at 500 and 1500 m. kGap in ninth place
  // switches the trend off.
  return {intercept, gradient, 500, intercept, gradient, 1500, intercept, gradient, kGap, 0, 0};
}

MeteoRun::MeteoRun(const Rows& zones) : TestRun(zones) {
  AddGrid(kRelCellArea, 1);
  AddGrid(kElevationModel, 1000);
  Grid& x = AddGrid("CoordX", 0);
  Grid& y = AddGrid("CoordY", 0);
  // Rows count from the north: of three rows, the first has y = 200 and the last y = 0.
  ForEachValidCellInOrder(context.raster, [&](Cell cell) {
    x[cell] = kCellSize * (cell.column - 1);
    y[cell] = kCellSize * (context.raster.rows() - cell.row);
  });
}

Interpolator& MeteoRun::Start(const std::vector<Variable>& variables, const std::string& more) {
  std::string text;
  // A later Start replaces the names and destroys the former Weather, but leaves goes_on as it is.
  // After a finished Series, set it to true again.
  context.meteo_names.clear();
  for (const Variable& variable : variables) {
    context.meteo_names.push_back(variable.name);
    text += variable.Text();
  }
  SetControlFile(text + more);
  return *weather.emplace(context, regions).Find(variables.front().name);
}

Rows MeteoRun::Step() {
  weather->InterpolateStep();
  goes_on = weather->Advance();
  return ToRows(grid(context.meteo_names.front()));
}

std::vector<float> MeteoRun::Series() {
  std::vector<float> series;
  while (goes_on) series.push_back(Step()[0][0]);
  return series;
}

}  // namespace zoravi::test
