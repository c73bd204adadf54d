#pragma once

#include <vector>

#include "meteo/inputs/station_file.h"
#include "meteo/methods/cubic_spline.h"
#include "meteo/methods/station_mesh.h"

namespace zoravi {

/// A bicubic spline through a mesh of stations: splines along the columns of the mesh, and splines
/// across them along lines that lie one cell size apart. A cell takes the value at the point of
/// that raster into which it falls.
class SplineSurface {
 public:
  /// `raster` and `frame` must outlive the surface.
  SplineSurface(const Raster& raster, const StationFrame& frame, StationMesh mesh);

  /// Lays the surface through the valid values of the current record.
  void Fit(const StationFile& file);
  /// Sets the valid cells of a row; NaN outside the mesh and beside a station with a gap.
  void EvaluateRow(int row, float* values) const;

 private:
  /// Runs from west to east, with a node in each column of the mesh.
  struct Line {
    double y;
    std::vector<SplineNode> nodes;
  };

  void PlaceLines();
  double LineOf(Position cell) const;
  float ColumnX(const std::vector<int>& column, double y) const;

  const Raster& raster_;
  const StationFrame& frame_;
  StationMesh mesh_;
  Position origin_;  // the westernmost x and the southernmost y of the mesh

  std::vector<SplineNode> column_nodes_;  // of the column at hand
  std::vector<Line> lines_;               // only those that cells fall on, from the south
  Grid cell_lines_;                       // the index of each cell's line
};

}  // namespace zoravi
