#pragma once

#include "framework/grid/matrix.h"
#include "meteo/position.h"

namespace zoravi {

/// The coordinates of the cells' lower-left corners, in metres; no-data on invalid cells.
struct CellPositions {
  const Grid* x;
  const Grid* y;

  Position operator[](Cell cell) const { return {(*x)[cell], (*y)[cell]}; }
};

/// Where the cells lie.
struct Terrain {
  CellPositions positions;
  const Grid& elevation;  // m
};

/// A place that needs a value of its own, such as a rain gauge.
struct Locality {
  float x;         // m
  float y;         // m
  float altitude;  // m
  Cell cell;       // the nearest of the raster, which need not be valid
};

}  // namespace zoravi
