#pragma once

#include <cstddef>
#include <vector>

#include "framework/grid/raster.h"
#include "modules/radiation/sun_ray.h"

namespace zoravi {

/// Finds the valid cells whose ray towards the sun runs into the terrain. A ray ends at the edge of
/// the raster, or as soon as it is as high as the highest valid cell.
class TerrainShadows {
 public:
  /// Both must outlive the object. `elevation` (m) may still be lowered until the first Cast.
  TerrainShadows(const Raster& raster, const Grid& elevation);

  void Cast(SunDirection sun);
  /// Sets the valid cells of a row, indexed by column, to 1 in the shadow and 0 in the sun.
  void CopyRow(int row, float* shadow) const;

 private:
  void CopyTerrain();
  void TraceRow(int row);
  void ShadePathsToObstacles();
  std::ptrdiff_t IndexOf(Cell cell) const;

  const Raster& raster_;
  const Grid& elevation_;
  float ceiling_ = -1e10F;  // m, the highest valid cell
  SunRay ray_;

  // The raster in one piece with a margin between its rows, so that one number says where a step of
  // the ray leads, and rays that travel side by side may overshoot the edge.
  std::ptrdiff_t row_stride_;
  std::vector<std::ptrdiff_t> path_;  // by step
  std::vector<float> terrain_;        // m
  std::vector<int> obstacle_steps_;   // the step that meets the first obstacle; 0 in the sun
  bool has_terrain_ = false;
};

}  // namespace zoravi
