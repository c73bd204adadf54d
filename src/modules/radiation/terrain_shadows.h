#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "framework/grid/raster.h"
#include "modules/radiation/peak_map.h"
#include "modules/radiation/ray_bundle.h"
#include "modules/radiation/sun_ray.h"

namespace zoravi {

/// Finds the valid cells whose ray towards the sun runs into the terrain. A ray ends at the edge of
/// the raster, or as soon as it is as high as the highest valid cell. Outside the zones, a height
/// that no ground has counts as no data.
class TerrainShadows {
 public:
  /// Both must outlive the object. `elevation` (m) may still be lowered until the first Cast.
  TerrainShadows(const Raster& raster, const Grid& elevation);

  void Cast(SunDirection sun);
  /// A sun, and the bit that marks the cells in its shadow.
  struct MarkedSun {
    SunDirection sun;
    int mark;
  };
  /// Sets the bit of each sun on the valid cells in its shadow, and clears it in the sun.
  void Mark(std::span<const MarkedSun> suns, Matrix<int>& marks);
  /// The same in two halves, so that the second can share a walk: StartMarking marks the high
  /// suns, and the low ones up to the last few, whose bits FinishMarkingRow then sets row by row.
  /// A low sun keeps its obstacles until the paths to them are shaded, which takes a thread for
  /// each sun while the high suns are cast.
  void StartMarking(std::span<const MarkedSun> suns, Matrix<int>& marks);
  void FinishMarkingRow(int row, int* marks) const;
  /// Sets the valid cells of a row, indexed by column, to 1 in the shadow and 0 in the sun.
  void CopyRow(int row, float* shadow) const;

 private:
  /// A ray and the steps of its path through `terrain_`.
  struct Aim {
    SunRay ray;
    std::vector<std::ptrdiff_t> path;  // by step
  };
  /// A low sun of Mark, with the obstacles that its rays meet, laid out as `terrain_`.
  struct LowSun {
    Aim aim;
    int mark = 0;
    std::vector<int> obstacle_steps;
  };

  void SurveyTerrain();
  void Point(Aim& aim, SunDirection sun) const;
  void TraceRow(const Aim& aim, int row, int* obstacle_steps) const;
  void Trace(const Aim& aim, RayBundle& bundle, Cell start, int last_step) const;
  float PeakOfLeg(const Aim& aim, Cell start, int first_step, int last_step) const;
  void ShadePathsToObstacles(const Aim& aim, int* obstacle_steps) const;
  void MarkRow(int row, int mark, const int* obstacle_steps, int* marks) const;
  void CastLowSuns(std::span<LowSun> low_suns, Matrix<int>& marks, bool with_high_suns);
  std::ptrdiff_t IndexOf(Cell cell) const { return cell.row * row_stride_ + cell.column; }

  const Raster& raster_;
  const Grid& elevation_;
  float ceiling_ = -1e10F;  // m, the highest valid cell
  PeakMap peaks_;
  bool is_surveyed_ = false;

  // The raster in one piece, so that one number says where a step of the ray leads, with a margin
  // between its rows, so that the outer rays of a bundle may overshoot the edge.
  std::ptrdiff_t row_stride_;
  std::vector<Aim> aims_;                    // the first for Cast, then the high suns of Mark
  std::vector<MarkedSun> high_suns_;         // of Mark
  std::vector<MarkedSun> low_suns_of_step_;  // of Mark
  std::vector<LowSun> low_suns_;             // as many as Mark has needed at once
  std::size_t kept_low_suns_ = 0;            // those of them that FinishMarkingRow sets
  std::vector<float> terrain_;               // m
  std::vector<int> obstacle_steps_;          // the step that meets the first obstacle; 0 in the sun
};

}  // namespace zoravi
