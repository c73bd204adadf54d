/*
 * Ties the level of a lake to its volume in two ways: by a table between whose rows it
 * interpolates, and directly from the ascending beds of its cells. TableLevels gives the rows and
 * VolumesBelow their volumes; both run from the top down, which the look-ups in either direction
 * rely on. LevelHolding and VolumeBelow work without the table and undo each other.
 */
#include "routing/elements/level_volume_table.h"

#include <algorithm>
#include <array>
#include <limits>

#include "framework/base/error.h"
#include "framework/base/files.h"
#include "framework/base/numbers.h"

namespace zoravi {
namespace {

/// `from` descends.
double LookUp(std::span<const double> from, std::span<const double> to, double value) {
  // Leaving the first and the last entry out of the search keeps `lower` between 1 and the last
  // index, so there is a pair of rows for a value beyond either end too. That takes at least two
  // entries.
  const auto lower = std::partition_point(from.begin() + 1, from.end() - 1,
                                          [=](double entry) { return entry > value; }) -
                     from.begin();
  return Interpolate(from[lower], to[lower], from[lower - 1], to[lower - 1], value);
}

}  // namespace

std::vector<double> TableLevels(double top, double bed) {
  struct Segment {
    double step;   // m
    double depth;  // m
  };
  constexpr std::array<Segment, 3> kSegments{
      {{0.01, 4}, {0.02, 10}, {0.05, std::numeric_limits<double>::max()}}};

  std::vector<double> levels;
  double depth_left = top - bed;
  for (const Segment& segment : kSegments) {
    const double depth = std::min(depth_left, segment.depth);
    // From 100 down to a bed at 95 this gives 400 rows, 100 to 96.01, and then 50 rows, 96 to
    // 95.02.
    for (int row = 0; row < TruncateToInt(depth / segment.step); ++row) {
      levels.push_back(top - row * segment.step);
    }
    top -= depth;
    depth_left -= depth;
  }
  return levels;
}

std::vector<double> VolumesBelow(std::span<const double> levels, std::span<const float> beds,
                                 double cell_area) {
  std::vector<double> volumes(levels.size());
  std::size_t wet_cells = 0;
  double bed_sum = 0;
  // Going upwards, the wet cells can only grow in number, so one pass over the beds serves all
  // rows.
  for (std::size_t row = levels.size(); row-- > 0;) {
    while (wet_cells < beds.size() && beds[wet_cells] < levels[row]) bed_sum += beds[wet_cells++];
    volumes[row] = cell_area * (static_cast<double>(wet_cells) * levels[row] - bed_sum);
  }
  return volumes;
}

double LevelHolding(double volume, std::span<const float> beds, double cell_area) {
  const double depths = volume / cell_area;  // m, summed over the wet cells
  double bed_sum = 0;
  // Take beds at 10 and 11, cells of 100 m² and 300 m³: one wet cell would stand at 13, above the
  // next bed, while two give (3 + 21) / 2 = 12.
  for (std::size_t wet = 1;; ++wet) {
    bed_sum += beds[wet - 1];
    const double level = (depths + bed_sum) / static_cast<double>(wet);
    if (wet == beds.size() || level <= beds[wet]) return level;
  }
}

double VolumeBelow(double level, std::span<const float> beds, double cell_area) {
  double depths = 0;
  for (const float bed : beds) {
    if (bed >= level) break;
    depths += level - bed;
  }
  return depths * cell_area;
}

double LevelVolumeTable::VolumeToLevel(double volume) const {
  return LookUp(volumes, levels, volume);
}

double LevelVolumeTable::LevelToVolume(double level) const {
  return LookUp(levels, volumes, level);
}

void WriteLevelVolumeTable(const LevelVolumeTable& table, int lake) {
  std::string text =
      fmt::format("waterlevel-volume-table lake {}\nLevel[m a.s.l.]\tVolume[m^3]\n", lake);
  for (std::size_t row = 0; row < table.levels.size(); ++row) {
    // Six significant digits reach the file; the look-ups use the unrounded table.
    text += fmt::format("{:g}\t{:g}\n", table.levels[row], table.volumes[row]);
  }
  const std::string path = fmt::format("W_V_Table_{:02}.dat", lake);
  if (WriteFile(path, text) == WriteStatus::kWritten) return;
  Fail(ExitCode::kLakeTable,
       "error opening {} for writing the waterlevel-volume-relation to disk.\n", path);
}

}  // namespace zoravi
