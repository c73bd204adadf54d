#pragma once

#include <cstddef>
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
  /// Sets the valid cells of a row, indexed by column, to 1 in the shadow and 0 in the sun.
  void CopyRow(int row, float* shadow) const;
  /// Sets the bit `mark` of the valid cells of a row in the shadow, and clears it in the sun.
  void MarkRow(int row, int mark, int* marks) const;

 private:
  void SurveyTerrain();
  void TraceRow(int row);
  void Trace(RayBundle& bundle, Cell start, int last_step) const;
  float PeakOfLeg(Cell start, int first_step, int last_step) const;
  void ShadePathsToObstacles();
  std::ptrdiff_t IndexOf(Cell cell) const { return cell.row * row_stride_ + cell.column; }

  const Raster& raster_;
  const Grid& elevation_;
  float ceiling_ = -1e10F;  // m, the highest valid cell
  SunRay ray_;
  PeakMap peaks_;
  bool is_surveyed_ = false;

  // The raster in one piece, so that one number says where a step of the ray leads, with a margin
  // between its rows, so that the outer rays of a bundle may overshoot the edge.
  std::ptrdiff_t row_stride_;
  std::vector<std::ptrdiff_t> path_;  // by step
  std::vector<float> terrain_;        // m
  std::vector<int> obstacle_steps_;   // the step that meets the first obstacle; 0 in the sun
};

}  // namespace zoravi
