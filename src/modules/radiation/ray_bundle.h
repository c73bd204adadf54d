#pragma once

#include <algorithm>
#include <array>
#include <limits>

namespace zoravi {

/// The rays of neighbouring cells in a row. They travel side by side, so each step is one loop over
/// contiguous elevations, which the compiler turns into a few vector instructions.
class RayBundle {
 public:
  static constexpr int kWidth = 32;
  static constexpr int kNoObstacle = std::numeric_limits<int>::max();

  /// A bundle without rays. They will gain `rise` in each step and end at `ceiling`, both in m.
  RayBundle(float rise, float ceiling) : rise_(rise), ceiling_(ceiling) {
    heights_.fill(kEnded);
    obstacles_.fill(kNoObstacle);
  }

  /// A ray that starts at the ceiling has ended, even if it would sink below it.
  void Start(int ray, float height) { heights_[ray] = height < ceiling_ ? height : kEnded; }

  /// A step over `ground`, the elevation (m) under each ray.
  void StepOver(const float* ground) {
    const int step = ++steps_;
#if defined(__clang__)
#pragma clang loop vectorize(assume_safety)
#endif
    for (int ray = 0; ray < kWidth; ++ray) {
      const int if_blocked = heights_[ray] < ceiling_ ? step : kNoObstacle;
      heights_[ray] += rise_;
      const int met = ground[ray] > heights_[ray] ? if_blocked : kNoObstacle;
      obstacles_[ray] = std::min(obstacles_[ray], met);
    }
  }

  /// The same step over ground that is known to lie no higher than the ceiling. A ray that has
  /// reached the ceiling can meet no obstacle there, so it need not be told apart.
  void StepOverLowGround(const float* ground) {
    const int step = ++steps_;
#if defined(__clang__)
#pragma clang loop vectorize(assume_safety)
#endif
    for (int ray = 0; ray < kWidth; ++ray) {
      heights_[ray] += rise_;
      const int met = ground[ray] > heights_[ray] ? step : kNoObstacle;
      obstacles_[ray] = std::min(obstacles_[ray], met);
    }
  }

  /// A step over ground that is known to lie below all rays.
  void Climb() {
    ++steps_;
    for (float& height : heights_) height += rise_;
  }

  /// The height of the lowest ray that has met no obstacle; infinite when there is none.
  float LowestFreeRay() const {
    float lowest = kEnded;
#pragma omp simd reduction(min : lowest)
    for (int ray = 0; ray < kWidth; ++ray) {
      const float height = heights_[ray];
      const float free = obstacles_[ray] == kNoObstacle ? height : kEnded;
      lowest = free < lowest ? free : lowest;
    }
    return lowest;
  }

  int steps() const { return steps_; }
  /// The first step in which the ground was higher than the ray.
  int obstacle(int ray) const { return obstacles_[ray]; }

 private:
  static constexpr float kEnded = std::numeric_limits<float>::infinity();

  std::array<float, kWidth> heights_;  // m
  std::array<int, kWidth> obstacles_;
  float rise_;
  float ceiling_;
  int steps_ = 0;
};

}  // namespace zoravi
