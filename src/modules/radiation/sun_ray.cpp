/*
 * Lays out the cells that a ray towards the sun crosses, as offsets from its starting cell, with
 * its rise in each step and the number of steps to the edges of the raster. Aim() sets the
 * headings first, then the offsets, and counts the steps last, because the count reads both.
 */
#include "modules/radiation/sun_ray.h"

#include <algorithm>
#include <cmath>

#include "framework/base/numbers.h"

namespace zoravi {

SunRay::SunRay(const GridMeasures& measures)
    : measures_(measures),
      steps_from_row_(measures.nrows + 1),
      steps_from_column_(measures.ncols + 1) {
  offsets_.reserve(std::max(measures.nrows, measures.ncols));
}

void SunRay::Aim(SunDirection sun) {
  heads_east_ = sun.azimuth <= kHalfTurn;
  heads_north_ = sun.azimuth <= kHalfTurn / 2 || sun.azimuth > 3 * kHalfTurn / 2;
  const Offset next_row{.rows = heads_north_ ? -1 : 1, .columns = 0};
  const Offset next_column{.rows = 0, .columns = heads_east_ ? 1 : -1};

  const double northward = std::abs(std::cos(sun.azimuth));
  const double eastward = std::abs(std::sin(sun.azimuth));
  // The threshold is the cosine of 45°. Following the longer component keeps the divisor at about
  // 0.7 or more and moves at most one cell sideways in each step.
  const bool row_by_row = northward > 0.707106781;
  if (row_by_row) {
    const int rows = measures_.nrows;
    LayOut(next_row, next_column, rows, TruncateToInt(rows * eastward / northward));
  } else {
    const int columns = measures_.ncols;
    LayOut(next_column, next_row, columns, TruncateToInt(columns * northward / eastward));
  }
  const double step_length = measures_.cellsize / (row_by_row ? northward : eastward);
  rise_ = static_cast<float>(std::tan(sun.elevation) * step_length);
  CountStepsToEdges();
}

/// Each step goes along the major axis, and `minor_count` of `major_count` along the minor one too.
void SunRay::LayOut(Offset major, Offset minor, int major_count, int minor_count) {
  offsets_.clear();
  // Starting at half centres the sideways moves. For 4 major and 2 minor steps the offsets are (0,
  // 0), (1, 1), (2, 1) and (3, 2).
  int accumulator = major_count / 2;
  int minor_steps = 0;
  for (int step = 0; step < major_count; ++step) {
    offsets_.push_back({.rows = step * major.rows + minor_steps * minor.rows,
                        .columns = step * major.columns + minor_steps * minor.columns});
    accumulator -= minor_count;
    if (accumulator <= 0) {
      accumulator += major_count;
      ++minor_steps;
    }
  }
}

void SunRay::CountStepsToEdges() {
  const auto count = [&](std::vector<int>& steps_from, int Offset::*axis, bool ascending) {
    const int size = static_cast<int>(steps_from.size()) - 1;
    // Not reset for each distance, as the offsets never shrink along the ray. A distance that the
    // ray does not reach gets length().
    int step = 0;
    for (int distance = 0; distance < size; ++distance) {
      while (step < length() && std::abs(offsets_[step].*axis) < distance) ++step;
      steps_from[ascending ? size - distance : 1 + distance] = step;
    }
  };
  count(steps_from_row_, &Offset::rows, !heads_north_);
  count(steps_from_column_, &Offset::columns, heads_east_);
}

}  // namespace zoravi
