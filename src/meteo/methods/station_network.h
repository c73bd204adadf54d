#pragma once

#include <optional>
#include <span>

#include "meteo/interpolator_settings.h"
#include "meteo/position.h"

// The shape of a network of stations that stand more or less in rows and columns.

namespace zoravi {

/// The main direction of the network: the commonest one from a station to its nearest neighbour.
/// A ratio just below 1 tells that the network is turned against the raster.
Anisotropy DetectAnisotropy(std::span<const Position> stations);

/// The mean distance from a station to its nearest neighbour, in metres.
struct StationSpacing {
  static constexpr double kNone = -9999;  // no station has such a neighbour

  double eastward = kNone;
  double northward = kNone;
};

StationSpacing AverageStationDistances(std::span<const Position> stations);

/// A step from a node of the mesh to the next.
struct MeshStep {
  int east;
  int north;
};
inline constexpr MeshStep kEast{1, 0}, kWest{-1, 0}, kNorth{0, 1}, kSouth{0, -1};

/// The first station that lies less than a quarter of the spacing off the place of the neighbour.
/// Nothing has no neighbour.
std::optional<int> FindNeighbour(std::span<const Position> stations, StationSpacing spacing,
                                 std::optional<int> station, MeshStep direction);

}  // namespace zoravi
