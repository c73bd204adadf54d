/*
 * Puts stations and cells into the common frame in which the interpolation methods work. The
 * anisotropy is detected from the stations for methods on a mesh and taken from the settings
 * otherwise, then checked. Only a ratio below 1 turns the coordinates; with a ratio of 1 a slope
 * has no effect. The spacing is measured last, on the stations as they then stand.
 */
#include "meteo/methods/station_frame.h"

#include <fmt/ostream.h>

#include <cmath>

#include "framework/grid/walk.h"

namespace zoravi {
namespace {

double Radius(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Subtracts the angle from the direction of the point as seen from the corner. With an angle of 30
// degrees, a point 100 m due north of the corner has the direction 90 - 30 = 60 degrees and lands
// 50 m east and 86.6 m north of it. The callers pass the radius because they round it differently.
Position Turn(const Rotation& rotation, double dx, double dy, double radius) {
  const double upright = dy > 0 ? kQuarterTurn : -kQuarterTurn;
  const double angle = (dx == 0 ? upright : std::atan2(dy, dx)) - rotation.angle;
  return {rotation.xll + radius * std::cos(angle), rotation.yll + radius * std::sin(angle)};
}

void CheckAnisotropy(const StationFrame& frame) {
  if (std::abs(frame.rotation.angle) > kQuarterTurn) {
    Fail(ExitCode::kBadAnisotropy, "anisotropy slope has to range from -90 to +90 degree \n");
  }
  if (frame.ratio <= 0 || frame.ratio > 1) {
    Fail(ExitCode::kBadAnisotropy, "ratio of anisotropy has to range from +1 to >0 liegen\n");
  }
}

CellPositions CreateRotatedCoordGrids(RunContext& run, std::string_view variable,
                                      const Rotation& rotation, CellPositions cells) {
  run.grids.RequireFreeEntry(kNoFreeGridForInterpolator);
  const auto add = [&](char axis) -> Grid& {
    const std::string name = fmt::format("Coord{}Rot_{}", axis, variable);
    return run.grids.RegisterGrid(name, name, run.raster.NewGrid()).data;
  };
  Grid& x = add('X');
  Grid& y = add('Y');
  ForEachValidCell(run.raster, [&](Cell cell) {
    const Position turned = rotation.OfCell((*cells.x)[cell], (*cells.y)[cell]);
    x[cell] = static_cast<float>(turned.x);
    y[cell] = static_cast<float>(turned.y);
  });
  // The frame keeps these pointers into the registered grids, so the grids must stay in place for
  // as long as the frame is used.
  return {&x, &y};
}

}  // namespace

Position Rotation::OfStation(Position station) const {
  const double dx = station.x - xll;
  const double dy = station.y - yll;
  return Turn(*this, dx, dy, Radius(dx, dy));
}

Position Rotation::OfCell(float x, float y) const {
  return InSinglePrecision(Turn(*this, x - xll, y - yll, Radius(x - xll, y - yll)));
}

// Rounds the radius to single precision too, which OfCell does not, so the two may differ in the
// last bits for the same place.
Position Rotation::OfLocality(const Locality& locality) const {
  const float dx = locality.x - xll;
  const float dy = locality.y - yll;
  return InSinglePrecision(Turn(*this, dx, dy, static_cast<float>(Radius(dx, dy))));
}

StationFrame BuildStationFrame(RunContext& run, const InterpolatorSettings& settings,
                               const std::vector<Position>& stations, CellPositions cells) {
  constexpr double kRadiansPerDegree = 0.017453292519944444;
  const Anisotropy anisotropy =
      settings.UsesMesh() ? DetectAnisotropy(stations) : settings.anisotropy;
  const GridMeasures& measures = run.raster.measures();
  StationFrame frame{.ratio = anisotropy.ratio,
                     .rotation = {measures.xll, measures.yll,
                                  static_cast<float>(anisotropy.slope * kRadiansPerDegree)},
                     .stations = stations,
                     .cells = cells};
  CheckAnisotropy(frame);
  // StationFrame::Of makes the same test. The two have to agree, or localities would be in another
  // frame than the stations.
  if (frame.ratio < 1) {
    frame.cells = CreateRotatedCoordGrids(run, settings.name, frame.rotation, cells);
    for (Position& station : frame.stations) station = frame.rotation.OfStation(station);
  }

  run.out << "calculating average horizontal and vertical distance to the next station...\n";
  // Has to follow the turning: FindNeighbour steps along the axes of the frame by these distances.
  frame.spacing = AverageStationDistances(frame.stations);
  fmt::print(run.out, "avg. horizontal distance: {:g} m\navg. vertical   distance: {:g} m\n",
             frame.spacing.eastward, frame.spacing.northward);
  return frame;
}

}  // namespace zoravi
