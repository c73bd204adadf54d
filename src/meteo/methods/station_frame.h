#pragma once

#include <string_view>
#include <vector>

#include "framework/process/run_context.h"
#include "framework/process/sun.h"
#include "meteo/methods/station_network.h"
#include "meteo/terrain.h"

namespace zoravi {

inline constexpr double kQuarterTurn = kHalfTurn / 2;  // radians

/// Turns positions clockwise about the lower-left corner of the raster.
struct Rotation {
  float xll = 0;    // m
  float yll = 0;    // m
  float angle = 0;  // radians

  Position OfStation(Position station) const;
  // These two start from and end in single precision.
  Position OfCell(float x, float y) const;
  Position OfLocality(const Locality& locality) const;
};

/// The stations and the cells in the frame whose x axis is the main axis of the anisotropy. With a
/// ratio of 1 that is the frame of the raster.
struct StationFrame {
  float ratio = 1;  // shrinks differences in x
  Rotation rotation{};
  std::vector<Position> stations{};
  CellPositions cells{};
  StationSpacing spacing{};

  Position Of(const Locality& locality) const {
    return ratio < 1 ? rotation.OfLocality(locality) : Position{locality.x, locality.y};
  }
};

/// Checks the anisotropy, registers the turned coordinates of the cells where they are needed, and
/// reports the spacing of the stations. The methods on a mesh find their anisotropy themselves.
StationFrame BuildStationFrame(RunContext& run, const InterpolatorSettings& settings,
                               const std::vector<Position>& stations, CellPositions cells);

inline constexpr std::string_view kNoFreeGridForInterpolator =
    "no more free grids in memeory, (max. 500)!\n";

}  // namespace zoravi
