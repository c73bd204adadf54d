#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/grid/walk.h"
#include "meteo/inputs/station_file.h"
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

/// The sums that the users of shared weights take for the cells of one row, in the room of one
/// thread.
struct RowOfSums {
  int row = 0;  // none yet
  std::uint64_t walk = 0;
  std::vector<double> block_weights;  // by station, at a block of cells
  std::vector<double> values;         // by user: its valid stations' values, weighted, by column
  std::vector<float> weights;  // by user: their weights, added up in a float as a mean adds them
};

/// Takes the sums of the weights of all stations, which never change.
inline constexpr int kAllStations = -1;

/// The weights of the stations at the cells depend on nothing but the places, so the variables
/// whose stations stand at the same places, and whose weights fall off alike, share them. In a walk
/// over the rows, the first of them to reach a row computes the weights a block of cells at a time
/// and, while they are in the cache, the sums of every variable of the walk; the others read
/// theirs. Variables with the same valid stations share the sums of the weights too.
class StationWeights {
 public:
  /// The sums of a user at the cells of a row, by column.
  struct Sums {
    const double* values;
    const float* weights;
  };

  StationWeights(const Raster& raster, const StationFrame& frame, const Falloff& falloff);

  bool Fits(const StationFrame& frame, const Falloff& falloff) const;
  /// Registers a variable at set-up; returns its number. Once a second one comes, each thread gets
  /// room for the sums of a row.
  int AddUser(const StationFile& file);
  bool IsShared() const { return rows_.has_value(); }

  /// A user that takes its sums in the next walk over the rows says so before it begins, and when
  /// it has ended.
  void BeginWalk(int user);
  void EndWalk(int user);
  /// Called from the parallel walk, for a user of the walk.
  Sums SumsOf(int user, int row);

 private:
  void WeighBlock(int row, int first, double* block_weights) const;
  void SumWeightsOfAllStations();
  void SumRow(int row, RowOfSums& sums) const;
  void FindSharedWeightSums();
  void AddBlock(int user, int first, RowOfSums& sums) const;

  const Raster& raster_;
  std::vector<Position> stations_;
  float ratio_;
  CellPositions cells_;
  Falloff falloff_;
  int stride_;
  std::vector<const StationFile*> users_;
  std::vector<int> walking_;  // the users of the current walk
  // By user of the walk: the one whose weight sums it takes, having the same valid stations, or
  // kAllStations.
  std::vector<int> weights_of_;
  std::uint64_t walk_ = 0;
  std::optional<PerThread<RowOfSums>> rows_;
  std::vector<float> all_stations_;  // by row and column: the weight sums when all have values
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
