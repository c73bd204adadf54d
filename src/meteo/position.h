#pragma once

namespace zoravi {

struct Position {
  double x = 0;  // m
  double y = 0;  // m

  bool operator==(const Position&) const = default;
};

constexpr Position InSinglePrecision(Position position) {
  return {static_cast<float>(position.x), static_cast<float>(position.y)};
}

constexpr double SquaredDistance(Position a, Position b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace zoravi
