/*
 * Fits a surface in two passes of splines over a geometry that stays fixed. The constructor works
 * out once which lines the cells fall on and where each column of the mesh crosses them. Fit runs
 * splines along the columns, reads them off at the lines and then runs splines along the lines.
 * EvaluateRow looks up the line of each cell and reads the nodes that Fit has written, so Fit has
 * to come first and must not run at the same time.
 */
#include "meteo/methods/spline_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "framework/grid/walk.h"

namespace zoravi {
namespace {

/// The mesh is held in single precision, as the cells are.
Position NodeOf(const StationFrame& frame, int station) {
  return InSinglePrecision(frame.stations[station]);
}

Position OriginOf(const StationFrame& frame, const StationMesh& mesh) {
  if (mesh.empty()) return {};
  Position origin = NodeOf(frame, mesh.front().front());
  for (const int station : mesh.front()) origin.x = std::min(origin.x, NodeOf(frame, station).x);
  for (const auto& column : mesh) origin.y = std::min(origin.y, NodeOf(frame, column.front()).y);
  return origin;
}

}  // namespace

// The initialisers of origin_ and column_nodes_ read mesh_, since the parameter has been moved
// from by then; mesh_ must stay declared before them.
SplineSurface::SplineSurface(const Raster& raster, const StationFrame& frame, StationMesh mesh)
    : raster_(raster),
      frame_(frame),
      mesh_(std::move(mesh)),
      origin_(OriginOf(frame, mesh_)),
      column_nodes_(mesh_.empty() ? 0 : mesh_.front().size()),
      cell_lines_(raster.rows(), raster.columns()) {
  PlaceLines();
}

void SplineSurface::PlaceLines() {
  std::map<double, int> indices;  // by y
  ForEachValidCellInOrder(raster_,
                          [&](Cell cell) { indices.try_emplace(LineOf(frame_.cells[cell])); });
  for (auto& [y, index] : indices) {
    index = static_cast<int>(lines_.size());
    Line& line = lines_.emplace_back(Line{y, {}});
    for (const auto& column : mesh_) line.nodes.push_back({.position = ColumnX(column, y)});
  }
  ForEachValidCell(raster_, [&](Cell cell) {
    cell_lines_[cell] = static_cast<float>(indices.at(LineOf(frame_.cells[cell])));
  });
}

/// The y of the nearest line.
double SplineSurface::LineOf(Position cell) const {
  const double step = raster_.measures().cellsize;
  // With an origin of 0 and a step of 100, a y of 260 gives trunc(2.6 + 0.4999) = 3 and so the
  // line at 300, while 250 still goes to 200.
  const double y = origin_.y + std::trunc((cell.y - origin_.y) / step + 0.4999) * step;
  // A NaN key would break the order of the map, so such cells share one line at the largest
  // double.
  return std::isfinite(y) ? y : std::numeric_limits<double>::max();
}

/// Where the straight pieces between the stations of a column cross `y`.
float SplineSurface::ColumnX(const std::vector<int>& column, double y) const {
  if (column.size() == 1) return static_cast<float>(NodeOf(frame_, column.front()).x);
  // A y beyond either end of the column extends the outermost piece. Between stations at (100, 0)
  // and (110, 1000), a y of 250 gives a share of 0.75 and an x of 102.5.
  std::size_t lower = column.size() - 2;
  while (lower > 0 && NodeOf(frame_, column[lower]).y > y) --lower;
  const Position north = NodeOf(frame_, column[lower + 1]);
  const Position south = NodeOf(frame_, column[lower]);
  const double share = (y - north.y) / (south.y - north.y);
  return static_cast<float>((1 - share) * north.x + share * south.x);
}

void SplineSurface::Fit(const StationFile& file) {
  constexpr float kGap = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t column = 0; column < mesh_.size(); ++column) {
    // The buffer has the length of the first column, so all columns must be equally long, which
    // BuildSplineMesh ensures. A gap stays in place as a NaN node.
    std::ranges::transform(mesh_[column], column_nodes_.begin(), [&](int station) {
      return SplineNode{NodeOf(frame_, station).y,
                        file.IsValid(station) ? static_cast<float>(file.values()[station]) : kGap};
    });
    FitSplines(column_nodes_);
    for (SplineNode& node : column_nodes_) {
      node.second_derivative = static_cast<float>(node.second_derivative);
    }
    int hint = 0;
    for (Line& line : lines_) {
      line.nodes[column].value = EvaluateSplines(column_nodes_, line.y, hint);
    }
  }
  for (Line& line : lines_) FitSplines(line.nodes);
}

void SplineSurface::EvaluateRow(int row, float* values) const {
  const double step = raster_.measures().cellsize;
  int hint = 0;
  ForEachValidCell(raster_, row, [&](Cell cell) {
    // Unlike the y of a line, x is cut off towards the origin: with an origin of 0 and a step of
    // 100, 260 becomes 200.
    const double x = origin_.x + std::trunc((frame_.cells[cell].x - origin_.x) / step) * step;
    values[cell.column] =
        EvaluateSplines(lines_[static_cast<int>(cell_lines_[cell])].nodes, x, hint);
  });
}

}  // namespace zoravi
