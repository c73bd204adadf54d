#include "modules/radiation/terrain_shadows.h"

#include <algorithm>
#include <array>
#include <limits>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr double kLowSun = 0.3;  // radians
constexpr int kBundle = 32;      // neighbours in a row whose rays are traced together
constexpr int kLeg = 16;         // steps between two looks at whether a bundle is done
constexpr int kNoObstacle = std::numeric_limits<int>::max();
constexpr int kOnShadedPath = -1;

/// For the cells from `start` on: the first step, up to `last_step`, in which the ground is higher
/// than their ray.
ZORAVI_VECTORISED std::array<int, kBundle> TraceBundle(const float* start,
                                                       const std::ptrdiff_t* path, int last_step,
                                                       float rise, float ceiling) {
  std::array<float, kBundle> height;
  std::array<int, kBundle> obstacle;
  for (int ray = 0; ray < kBundle; ++ray) {
    // A ray that starts at the ceiling has ended, even if it would sink below it.
    height[ray] = start[ray] < ceiling ? start[ray] : std::numeric_limits<float>::infinity();
    obstacle[ray] = kNoObstacle;
  }
  for (int first = 1; first <= last_step; first += kLeg) {
    for (int step = first; step <= std::min(first + kLeg - 1, last_step); ++step) {
      const float* ground = start + path[step];
#pragma omp simd
      for (int ray = 0; ray < kBundle; ++ray) {
        const bool goes_on = height[ray] < ceiling;
        height[ray] += rise;
        const bool blocked = goes_on & (ground[ray] > height[ray]);
        obstacle[ray] = std::min(obstacle[ray], blocked ? step : kNoObstacle);
      }
    }
    int under_way = 0;
    for (int ray = 0; ray < kBundle; ++ray) {
      under_way += (obstacle[ray] == kNoObstacle) & (height[ray] < ceiling);
    }
    if (under_way == 0) break;
  }
  return obstacle;
}

}  // namespace

TerrainShadows::TerrainShadows(const Raster& raster, const Grid& elevation)
    : raster_(raster),
      elevation_(elevation),
      ray_(raster.measures()),
      row_stride_(raster.columns() + kBundle),
      path_(std::max(raster.rows(), raster.columns())),
      terrain_((raster.rows() + 1) * row_stride_),
      obstacle_steps_(terrain_.size()) {
  ForEachValidCellInOrder(raster,
                          [&](Cell cell) { ceiling_ = std::max(ceiling_, elevation[cell]); });
}

std::ptrdiff_t TerrainShadows::IndexOf(Cell cell) const {
  return cell.row * row_stride_ + cell.column - 1;
}

void TerrainShadows::CopyTerrain() {
  ForEachRow(raster_, [&](int row) {
    std::copy_n(elevation_[row] + 1, raster_.columns(), &terrain_[IndexOf({row, 1})]);
  });
  has_terrain_ = true;
}

void TerrainShadows::Cast(SunDirection sun) {
  if (!has_terrain_) CopyTerrain();
  ray_.Aim(sun);
  for (int step = 0; step <= ray_.length(); ++step) {
    path_[step] = ray_.offset(step).rows * row_stride_ + ray_.offset(step).columns;
  }
  ForEachRow(raster_, [&](int row) { TraceRow(row); });
  if (sun.elevation <= kLowSun) ShadePathsToObstacles();
}

void TerrainShadows::TraceRow(int row) {
  const RowExtent extent = raster_.extent(row);
  const auto steps_to_edge = [&](int column) {
    return std::min(ray_.StepsFromRow(row), ray_.StepsFromColumn(column));
  };
  for (int first = extent.first; first <= extent.last; first += kBundle) {
    const int last = std::min(first + kBundle - 1, extent.last);
    const std::ptrdiff_t start = IndexOf({row, first});
    const std::array<int, kBundle> obstacles =
        TraceBundle(&terrain_[start], path_.data(),
                    std::max(steps_to_edge(first), steps_to_edge(last)), ray_.rise(), ceiling_);
    for (int ray = 0; ray <= last - first; ++ray) {
      const int step = obstacles[ray];
      obstacle_steps_[start + ray] = step <= steps_to_edge(first + ray) ? step : 0;
    }
  }
}

/// Under a low sun, the cells between a shaded cell and its obstacle are shaded too, and their own
/// rays no longer count. So the order matters: it begins on the side away from the sun.
void TerrainShadows::ShadePathsToObstacles() {
  for (int i = 0; i < raster_.rows(); ++i) {
    const int row = ray_.heads_north() ? raster_.rows() - i : 1 + i;
    const RowExtent extent = raster_.extent(row);
    for (int j = 0; j < extent.size(); ++j) {
      const Cell cell{row, ray_.heads_east() ? extent.first + j : extent.last - j};
      int* const start = &obstacle_steps_[IndexOf(cell)];
      const int obstacle = *start;
      if (obstacle <= 1 || !raster_.IsValid(cell)) continue;
      for (int step = 1; step < obstacle; ++step) start[path_[step]] = kOnShadedPath;
    }
  }
}

void TerrainShadows::CopyRow(int row, float* shadow) const {
  const int* steps = &obstacle_steps_[IndexOf({row, 0})];
  ForEachValidCell(raster_, row,
                   [&](Cell cell) { shadow[cell.column] = steps[cell.column] != 0 ? 1 : 0; });
}

}  // namespace zoravi
