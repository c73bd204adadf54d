#include "modules/radiation/terrain_shadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/base/vectorised.h"
#include "framework/grid/memory_grid_table.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr double kLowSun = 0.3;  // radians
constexpr int kLeg = 16;         // steps that are traced, or passed over, together
// The first leg is shorter: the ground next to its cells stops most rays that are stopped at all,
// and the rest of a bundle may then pass over a leg that lies further on.
constexpr int kFirstLeg = kLeg / 2;
constexpr int kOnShadedPath = -1;  // in place of the step of an obstacle
// Low suns that Mark keeps at once, and no more than threads: each holds a step for every cell of
// the terrain, and with fewer it stays in the cache from its rays to its paths.
constexpr std::size_t kLowSunsAtOnce = 8;

/// A ray at `height` is at least this high `steps` later, however each of its sums is rounded.
double LeastHeight(double height, double rise, int steps) {
  const double largest = std::abs(height) + steps * std::abs(rise);
  return height + steps * (rise - largest * std::numeric_limits<float>::epsilon());
}

}  // namespace

TerrainShadows::TerrainShadows(const Raster& raster, const Grid& elevation)
    : raster_(raster),
      elevation_(elevation),
      peaks_(elevation, kLeg, RayBundle::kWidth + kLeg - 1),
      row_stride_(raster.columns() + RayBundle::kWidth),
      terrain_((raster.rows() + 1) * row_stride_),
      obstacle_steps_(terrain_.size()) {
  ForEachValidCellInOrder(raster,
                          [&](Cell cell) { ceiling_ = std::max(ceiling_, elevation[cell]); });
  aims_.push_back({SunRay(raster.measures()), {}});
}

/// Outside the zones, a height that no ground has stands for no data, and casts shadows as the
/// no-data value does.
void TerrainShadows::SurveyTerrain() {
  Grid ground = raster_.NewGrid();
  ForEachCellInOrder(raster_, [&](Cell cell) {
    const float height = elevation_[cell];
    const bool is_ground = raster_.IsValid(cell) || IsGroundHeight(height);
    ground[cell] = is_ground ? height : raster_.nodata();
    terrain_[IndexOf(cell)] = ground[cell];
  });
  peaks_.Survey(ground);
  is_surveyed_ = true;
}

/// No ray of the bundle from `start` meets higher ground in these steps.
float TerrainShadows::PeakOfLeg(const Aim& aim, Cell start, int first_step, int last_step) const {
  const SunRay& ray = aim.ray;
  return peaks_.PeakFrom(
      {start.row + ray.offset(ray.heads_north() ? last_step : first_step).rows,
       start.column + ray.offset(ray.heads_east() ? first_step : last_step).columns});
}

/// Passes over the legs in which all ground is certain to lie below the rays. Their heights are
/// sums of floats, so they still climb step by step, but only if a later leg has to be traced.
void TerrainShadows::Trace(const Aim& aim, RayBundle& bundle, Cell start, int last_step) const {
  const SunRay& ray = aim.ray;
  const float* const ground = &terrain_[IndexOf(start)];
  float lowest = bundle.LowestFreeRay();
  for (int done = 0, end = 0; done < last_step && lowest < ceiling_; done = end) {
    end = std::min(done + (done == 0 ? kFirstLeg : kLeg), last_step);
    const double least =
        LeastHeight(lowest, ray.rise(), (ray.rise() < 0 ? end : done) - bundle.steps());
    if (least >= ceiling_) return;
    const float peak = PeakOfLeg(aim, start, done + 1, end);
    if (least >= peak) continue;

    while (bundle.steps() < done) bundle.Climb();
    if (peak <= ceiling_) {
      for (int step = done + 1; step <= end; ++step) {
        bundle.StepOverLowGround(ground + aim.path[step]);
      }
    } else {
      for (int step = done + 1; step <= end; ++step) bundle.StepOver(ground + aim.path[step]);
    }
    lowest = bundle.LowestFreeRay();
  }
}

ZORAVI_VECTORISED void TerrainShadows::TraceRow(const Aim& aim, int row,
                                                int* obstacle_steps) const {
  const RowExtent extent = raster_.extent(row);
  const auto steps_to_edge = [&](int column) {
    return std::min(aim.ray.StepsFromRow(row), aim.ray.StepsFromColumn(column));
  };
  for (int first = extent.first; first <= extent.last; first += RayBundle::kWidth) {
    const int count = std::min(RayBundle::kWidth, extent.last - first + 1);
    RayBundle bundle(aim.ray.rise(), ceiling_);
    for (int ray = 0; ray < count; ++ray) {
      const Cell cell{row, first + ray};
      const float height = terrain_[IndexOf(cell)];
      bundle.Start(ray, raster_.IsValid(cell) ? height : ceiling_);
    }
    Trace(aim, bundle, {row, first},
          std::max(steps_to_edge(first), steps_to_edge(first + count - 1)));
    const int from_row = aim.ray.StepsFromRow(row);
    const int* const from_columns = aim.ray.StepsFromColumns() + first;
    int* const steps = obstacle_steps + IndexOf({row, first});
#pragma omp simd
    for (int ray = 0; ray < count; ++ray) {
      const int step = bundle.obstacle(ray);
      steps[ray] = step <= std::min(from_row, from_columns[ray]) ? step : 0;
    }
  }
}

/// Under a low sun, the cells between a shaded cell and its obstacle are shaded too, and their own
/// rays no longer count. So the order matters: it begins on the side away from the sun.
void TerrainShadows::ShadePathsToObstacles(const Aim& aim, int* obstacle_steps) const {
  const SunRay& ray = aim.ray;
  const std::ptrdiff_t* const path = aim.path.data();
  const auto shade_path = [&](int* start) {
    const int obstacle = *start;
    for (int step = 1; step < obstacle; ++step) start[path[step]] = kOnShadedPath;
  };
  for (int i = 0; i < raster_.rows(); ++i) {
    const int row = ray.heads_north() ? raster_.rows() - i : 1 + i;
    const RowExtent extent = raster_.extent(row);
    if (extent.size() <= 0) continue;
    int* const west = obstacle_steps + IndexOf({row, extent.first});
    int* const east = west + (extent.size() - 1);
    if (ray.heads_east()) {
      for (int* start = west; start <= east; ++start) shade_path(start);
    } else {
      for (int* start = east; start >= west; --start) shade_path(start);
    }
  }
}

void TerrainShadows::Point(Aim& aim, SunDirection sun) const {
  aim.ray.Aim(sun);
  aim.path.resize(aim.ray.length() + 1);
  for (int step = 0; step <= aim.ray.length(); ++step) {
    aim.path[step] = aim.ray.offset(step).rows * row_stride_ + aim.ray.offset(step).columns;
  }
}

void TerrainShadows::Cast(SunDirection sun) {
  if (!is_surveyed_) SurveyTerrain();
  Aim& aim = aims_.front();
  Point(aim, sun);
  ForEachRow(raster_, [&](int row) { TraceRow(aim, row, obstacle_steps_.data()); });
  if (sun.elevation <= kLowSun) ShadePathsToObstacles(aim, obstacle_steps_.data());
}

void TerrainShadows::Mark(std::span<const MarkedSun> suns, Matrix<int>& marks) {
  StartMarking(suns, marks);
  ForEachRow(raster_, [&](int row) { FinishMarkingRow(row, marks[row]); });
}

void TerrainShadows::StartMarking(std::span<const MarkedSun> suns, Matrix<int>& marks) {
  if (!is_surveyed_) SurveyTerrain();
  high_suns_.clear();
  std::vector<MarkedSun>& low = low_suns_of_step_;
  low.clear();
  for (const MarkedSun& marked : suns) {
    (marked.sun.elevation <= kLowSun ? low : high_suns_).push_back(marked);
  }
  while (aims_.size() <= high_suns_.size()) aims_.push_back({SunRay(raster_.measures()), {}});
  // The low suns that are not kept at once are marked in walks of their own.
  std::size_t done = 0;
  while (true) {
    const std::size_t count =
        std::min({kLowSunsAtOnce, static_cast<std::size_t>(ThreadCount()), low.size() - done});
    while (low_suns_.size() < count) {
      low_suns_.push_back({.aim = {SunRay(raster_.measures()), {}},
                           .obstacle_steps = std::vector<int>(terrain_.size())});
    }
    for (std::size_t k = 0; k < count; ++k) {
      Point(low_suns_[k].aim, low[done + k].sun);
      low_suns_[k].mark = low[done + k].mark;
    }
    kept_low_suns_ = count;
    CastLowSuns(std::span(low_suns_).first(count), marks, done == 0);
    done += count;
    if (done >= low.size()) return;
    ForEachRow(raster_, [&](int row) { FinishMarkingRow(row, marks[row]); });
  }
}

/// Traces the rays of the low suns and shades the paths to their obstacles; with `with_high_suns`
/// the high suns are traced and marked while the paths are shaded.
void TerrainShadows::CastLowSuns(std::span<LowSun> low_suns, Matrix<int>& marks,
                                 bool with_high_suns) {
  // The aims of the high suns are found while the low suns are traced. The long rays of a low sun
  // meet the same ground from row to row, so a band of rows is traced for one after the other.
  const bool casts_high_suns = with_high_suns && !high_suns_.empty();
  const int high_count = casts_high_suns ? static_cast<int>(high_suns_.size()) : 0;
  const auto point = [&](int k) { Point(aims_[1 + k], high_suns_[k].sun); };  // 0 is Cast's
  const auto trace_low_suns = [&](int first, int end) {
    for (LowSun& sun : low_suns) {
      for (int row = first; row < end; ++row) TraceRow(sun.aim, row, sun.obstacle_steps.data());
    }
  };
  if (low_suns.empty()) {
    for (int k = 0; k < high_count; ++k) point(k);
  } else {
    ForEachTaskAndBandInParallel(raster_, high_count, point, trace_low_suns);
  }

  const auto shade = [&](int k) {
    ShadePathsToObstacles(low_suns[k].aim, low_suns[k].obstacle_steps.data());
  };
  const auto cast_high_suns = [&](int first, int end) {
    for (int row = first; row < end; ++row) {
      for (int k = 0; k < high_count; ++k) {
        TraceRow(aims_[1 + k], row, obstacle_steps_.data());
        MarkRow(row, high_suns_[k].mark, obstacle_steps_.data(), marks[row]);
      }
    }
  };
  ForEachTaskAndBandInParallel(raster_, static_cast<int>(low_suns.size()), shade,
                               casts_high_suns ? std::function(cast_high_suns) : nullptr);
}

void TerrainShadows::FinishMarkingRow(int row, int* marks) const {
  for (std::size_t k = 0; k < kept_low_suns_; ++k) {
    MarkRow(row, low_suns_[k].mark, low_suns_[k].obstacle_steps.data(), marks);
  }
}

void TerrainShadows::CopyRow(int row, float* shadow) const {
  const int* steps = &obstacle_steps_[IndexOf({row, 0})];
  ForEachValidCell(raster_, row,
                   [&](Cell cell) { shadow[cell.column] = steps[cell.column] != 0 ? 1 : 0; });
}

ZORAVI_VECTORISED void TerrainShadows::MarkRow(int row, int mark, const int* obstacle_steps,
                                               int* marks) const {
  const int* steps = obstacle_steps + IndexOf({row, 0});
  ForEachIndependentCell(raster_, row, [&](Cell cell) {
    const int column = cell.column;
    marks[column] = (marks[column] & ~mark) | (steps[column] != 0 ? mark : 0);
  });
}

}  // namespace zoravi
