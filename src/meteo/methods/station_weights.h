#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "framework/grid/walk.h"
#include "meteo/interpolator_settings.h"
#include "meteo/methods/station_frame.h"

namespace zoravi {

/// The squared distance (m²) between a station and a position as the weights see it: stretched by
/// `ratio` along the main axis, and 1 for a station on the spot.
inline double SquaredDistance(Position station, double x, double y, double ratio) {
  const double dx = (station.x - x) * ratio;
  const double dy = station.y - y;
  const double squared = dx * dx + dy * dy;
  return squared == 0 ? 1 : squared;
}

/// How the weight of a station falls off with its distance.
struct Falloff {
  enum class Power { kSquare, kLinear, kOther };

  explicit Falloff(const InterpolatorSettings& settings);

  /// Calls work(weight_of), where weight_of(squared) is the weight of a station at the squared
  /// distance `squared` (m², 1 for a station on the spot), and 0 beyond reach.
  template <typename Work>
  void WithWeight(Work&& work) const;
  bool InReach(double squared) const;

  bool operator==(const Falloff&) const = default;

  Power power = Power::kOther;
  double exponent = 2;  // of the distance
  float reach = 0;      // m
};

/// Cells and stations are taken a batch at a time, which fits into the vector registers.
inline constexpr int kWeightBatch = 32;
/// The weights of a row are added up in blocks of this many cells, which may reach beyond the row.
inline constexpr int kRowBlock = 64;
static_assert(kRowBlock >= kWeightBatch);

/// The weights of all stations at the cells of one row, in the room of one thread.
struct RowOfWeights {
  int row = 0;  // none yet
  std::vector<double> weights;
  /// By column: the weights of all stations added up in their order, in a float as a mean adds
  /// them, for the records in which every station has a value.
  std::vector<float> sums;
};

/// The weights of all stations at the cells of a row. They depend on nothing but the places, so the
/// variables whose stations stand at the same places, and whose weights fall off alike, share them
/// in a walk over the rows: the first to reach a row computes its weights, and the others read
/// them.
class StationWeights {
 public:
  StationWeights(const Raster& raster, const StationFrame& frame, const Falloff& falloff);

  bool Fits(const StationFrame& frame, const Falloff& falloff) const;
  /// Once a second variable uses them, each thread gets room for the weights of a row.
  void AddUser();
  bool IsShared() const { return rows_.has_value(); }

  /// The weight of station k at a column of `row` is at [k * stride() + column], and a block that
  /// begins in the row's spans may read on beyond them. Called from the parallel walk.
  const RowOfWeights& Row(int row);
  int stride() const { return stride_; }

 private:
  void Fill(int row, RowOfWeights& weights) const;

  const Raster& raster_;
  std::vector<Position> stations_;
  float ratio_;
  CellPositions cells_;
  Falloff falloff_;
  int stride_;
  int users_ = 0;
  std::optional<PerThread<RowOfWeights>> rows_;
};

/// The weights that the variables of a run share.
class SharedStationWeights {
 public:
  StationWeights& For(const Raster& raster, const StationFrame& frame, const Falloff& falloff);

 private:
  std::vector<std::unique_ptr<StationWeights>> tables_;
};

template <typename Work>
void Falloff::WithWeight(Work&& work) const {
  const double squared_reach = reach * reach;
  const double power_of_distance = exponent;
  switch (power) {
    case Power::kSquare:
      return work([=](double squared) { return squared <= squared_reach ? 1 / squared : 0; });
    case Power::kLinear:
      return work([reach = double{reach}](double squared) {
        const double distance = std::sqrt(squared);
        return distance <= reach ? 1 / distance : 0;
      });
    case Power::kOther:
      return work([=, reach = double{reach}](double squared) {
        const double distance = std::sqrt(squared);
        return distance <= reach ? std::pow(distance, -power_of_distance) : 0;
      });
  }
}

}  // namespace zoravi
