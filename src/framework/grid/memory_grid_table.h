#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/date.h"
#include "framework/grid/matrix.h"

namespace zoravi {

inline constexpr std::string_view kZoneGrid = "[zone_grid]";
inline constexpr std::string_view kElevationModel = "[elevation_model]";
inline constexpr std::string_view kRelCellArea = "RelCellArea";

/// Heights (m) that ground can have: the air pressure falls to nothing some 45 km up, and well
/// below that lies every mountain. A zone cell of the elevation model has such a height or no data;
/// a height beyond them elsewhere stands for no data.
inline constexpr float kLowestGround = -1000, kHighestGround = 10000;
inline bool IsGroundHeight(float height) {
  return height >= kLowestGround && height <= kHighestGround;
}

/// The name of a grid of a land-use layer: "root_depth1". Layer 0 is the total of the cell.
std::string LayerGridName(std::string_view name, int layer);

/// An entry of the table of named grids.
struct MemoryGrid {
  std::string name;
  std::string file;  // that it was read from or is written to
  Grid data;
  GridStack stack{};  // empty for a plain grid
  // Raised by the daily land-use update at the end of the step `vegetation_marked_on`, and lowered
  // by the grid's output: the vegetation period of the balances ended with that step, in the year
  // given, or starts afresh after it.
  bool vegetation_period_starts = false;
  bool vegetation_period_ended = false;
  int vegetation_period_year = 0;
  ModelDate vegetation_marked_on{};
};

/// Owns the grids that the objects of a run share, and finds them by name. An entry stays where it
/// is, so that objects look their inputs up once and keep the references.
class MemoryGridTable {
 public:
  /// Entries count from 1; this one is the first that cannot be used.
  static constexpr int kLimit = 500;

  /// Puts a grid into the first free entry. Of two grids with one name, look-ups find the first.
  MemoryGrid& RegisterGrid(std::string_view name, std::string_view file, Grid data);
  /// Destroys a grid. Look-ups end at the free entry that it leaves.
  void UnregisterGrid(const MemoryGrid& entry);

  int FirstFreeEntry() const;
  /// Ends the run with the caller's own `message` when no entry is free.
  void RequireFreeEntry(std::string_view message) const;

  /// Null when there is no grid of that name.
  MemoryGrid* FindEntry(std::string_view name);
  Grid* FindGrid(std::string_view name);

  /// A missing grid ends the run with a message that names it and its `user`.
  MemoryGrid& RequireEntry(std::string_view name, std::string_view user);
  Grid& RequireGrid(std::string_view name, std::string_view user);
  /// The first of `names` that is present.
  Grid& RequireOneOf(std::initializer_list<std::string_view> names, std::string_view user);

  template <typename Visit>
  void ForEachEntry(Visit&& visit) {
    for (const auto& entry : entries_) {
      if (!entry) break;
      visit(*entry);
    }
  }

 private:
  std::vector<std::unique_ptr<MemoryGrid>> entries_;
};

}  // namespace zoravi
