/*
 * Derives the direction and the spacing of a network from the places of its stations alone, and
 * finds the neighbour of a station in it. DetectAnisotropy links stations to near neighbours,
 * sorts the directions of the links into classes and averages the fullest class.
 * AverageStationDistances supplies the steps by which FindNeighbour looks for the next station, so
 * both need the stations in the same frame.
 */
#include "meteo/methods/station_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "meteo/methods/station_frame.h"

namespace zoravi {
namespace {

class Mean {
 public:
  void Add(double value) {
    sum_ += value;
    ++count_;
  }
  double ValueOr(double fallback) const { return count_ > 0 ? sum_ / count_ : fallback; }

 private:
  double sum_ = 0;
  int count_ = 0;
};

/// A pair of stations counts once: a station passes over one that has already chosen it, as long as
/// another is about as near.
std::vector<std::optional<int>> NearestNeighbours(std::span<const Position> stations) {
  const int count = static_cast<int>(stations.size());
  std::vector<std::optional<int>> neighbours(count);
  for (int i = 0; i < count; ++i) {
    int candidate = 0;
    double candidate_distance = 0;  // m²
    double distance = 0;            // m², to the neighbour
    for (int j = 0; j < count; ++j) {
      const double squared = SquaredDistance(stations[i], stations[j]);
      if (j == i || (neighbours[i] && squared >= distance)) continue;
      candidate = j;
      candidate_distance = squared;
      if (neighbours[j] == i) continue;
      neighbours[i] = j;
      distance = squared;
    }
    // The distances are squared, so 1.01 allows about half a percent in length. With the neighbour
    // at 1000 m, a candidate at 990 m replaces it (1000000 > 989901), but one at 998 m does not.
    // If all others have chosen this station, distance is still 0 and it gets no neighbour; of two
    // stations, only the first has one.
    if (distance > 1.01 * candidate_distance) neighbours[i] = candidate;
  }
  return neighbours;
}

/// Degrees from the x axis, -90 to 90.
double DirectionOfLine(Position from, Position to) {
  double angle = std::atan2(to.y - from.y, to.x - from.x);
  // A line has no sense of direction, so 135 degrees becomes -45.
  if (angle > kQuarterTurn) angle -= kHalfTurn;
  if (angle < -kQuarterTurn) angle += kHalfTurn;
  return angle * 180 / kHalfTurn;
}

constexpr int kDirectionClasses = 18;

/// Class c lies within 5 degrees of 10 c, or of the opposite direction.
int ClassOf(double direction) {
  // The extra 5 centres the classes on multiples of 10, and 360 keeps the dividend positive. A
  // direction of 27 gives 32 / 10, class 3; -88 gives 277 / 10 = 27, and 27 % 18 is class 9,
  // around 90.
  return static_cast<int>(std::fmod(direction + 365, 360) / 10) % kDirectionClasses;
}

}  // namespace

Anisotropy DetectAnisotropy(std::span<const Position> stations) {
  const std::vector<std::optional<int>> neighbours = NearestNeighbours(stations);
  std::vector<double> directions;
  std::array<int, kDirectionClasses> counts{};
  for (std::size_t i = 0; i < stations.size(); ++i) {
    if (!neighbours[i]) continue;
    directions.push_back(DirectionOfLine(stations[i], stations[*neighbours[i]]));
    ++counts[ClassOf(directions.back())];
  }
  // Among equally full classes the lowest wins.
  const int busiest = static_cast<int>(std::ranges::max_element(counts) - counts.begin());

  Mean mean;
  for (const double direction : directions) {
    if (ClassOf(direction) != busiest) continue;
    double folded = std::fmod(direction + 360, 180);
    // Class 0 lies on both sides of the fold. Without this step -3 would count as 177, and its
    // mean with 3 would be 90 instead of 0.
    if (busiest == 0 && folded > 5) folded -= 180;
    if (folded >= 10 * busiest - 5 && folded <= 10 * busiest + 5) mean.Add(folded);
  }
  float slope = static_cast<float>(mean.ValueOr(0));
  // Rows and columns stand at right angles, so a slope of 92 describes the same mesh as one of 2.
  if (slope > 45) slope -= 90;
  return std::abs(slope) > 0.001 ? Anisotropy{.slope = slope, .ratio = 0.995F} : Anisotropy{};
}

StationSpacing AverageStationDistances(std::span<const Position> stations) {
  Mean eastward;
  Mean northward;
  for (const Position from : stations) {
    std::optional<double> east;
    std::optional<double> north;
    for (const Position to : stations) {
      const double dx = to.x - from.x;
      const double dy = to.y - from.y;
      // Each other station counts as northward or eastward by its larger difference, and only on
      // the positive side. One at dx = 300 and dy = 400 is a northern neighbour at 500 m, the full
      // distance. A station on the same spot is skipped, as both differences are 0.
      const bool is_steep = std::abs(dy) > std::abs(dx);
      if ((is_steep ? dy : dx) <= 0) continue;
      const double distance = std::sqrt(dx * dx + dy * dy);
      std::optional<double>& nearest = is_steep ? north : east;
      nearest = std::min(distance, nearest.value_or(distance));
    }
    if (east) eastward.Add(*east);
    if (north) northward.Add(*north);
  }
  return {eastward.ValueOr(StationSpacing::kNone), northward.ValueOr(StationSpacing::kNone)};
}

std::optional<int> FindNeighbour(std::span<const Position> stations, StationSpacing spacing,
                                 std::optional<int> station, MeshStep direction) {
  if (!station) return std::nullopt;
  // With a spacing of 1000 m, one step north of y = 5000 accepts a y between 5750 and 6250, bounds
  // excluded. A spacing of kNone is negative, which puts the lower bound above the upper one, so
  // nothing is found.
  const auto in_window = [](double found, double from, int steps, double step) {
    constexpr double kWindowFraction = 0.25;
    return from + (steps - kWindowFraction) * step < found &&
           found < from + (steps + kWindowFraction) * step;
  };
  const Position from = stations[*station];
  for (std::size_t k = 0; k < stations.size(); ++k) {
    if (in_window(stations[k].x, from.x, direction.east, spacing.eastward) &&
        in_window(stations[k].y, from.y, direction.north, spacing.northward)) {
      return static_cast<int>(k);
    }
  }
  return std::nullopt;
}

}  // namespace zoravi
