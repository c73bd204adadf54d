/*
 * Groups the stations into columns by walking from neighbour to neighbour. The westernmost station
 * that is still free starts a column, which is followed south and then north, so each station ends
 * up in exactly one column. The first column sets the length that the others must match; without
 * stations the mesh is empty.
 */
#include "meteo/methods/station_mesh.h"

#include <algorithm>
#include <numeric>

namespace zoravi {
namespace {

/// Appends the stations that follow one another from `start` on, as long as they are free.
void FollowColumn(const StationFrame& frame, int start, MeshStep step, std::vector<bool>& assigned,
                  std::vector<int>& column) {
  std::optional<int> next = FindNeighbour(frame.stations, frame.spacing, start, step);
  // The test for assigned stations keeps a station from entering two columns and also guarantees
  // that the walk ends.
  while (next && !assigned[*next]) {
    assigned[*next] = true;
    column.push_back(*next);
    next = FindNeighbour(frame.stations, frame.spacing, next, step);
  }
}

}  // namespace

StationMesh BuildSplineMesh(const StationFrame& frame) {
  std::vector<int> from_the_west(frame.stations.size());
  std::iota(from_the_west.begin(), from_the_west.end(), 0);
  std::ranges::stable_sort(from_the_west, {}, [&](int k) { return frame.stations[k].x; });

  StationMesh mesh;
  std::vector<bool> assigned(frame.stations.size());
  for (const int start : from_the_west) {
    if (assigned[start]) continue;
    assigned[start] = true;
    std::vector<int>& column = mesh.emplace_back(1, start);
    FollowColumn(frame, start, kSouth, assigned, column);
    // Turns the southward walk round, so that the northern stations can be appended. A start 5
    // with 3 and 8 to its south gives 5, 3, 8, then 8, 3, 5, and a station 7 to the north follows
    // at the end.
    std::ranges::reverse(column);
    FollowColumn(frame, start, kNorth, assigned, column);

    if (column.size() != mesh.front().size()) {
      Fail(ExitCode::kBadStationMesh,
           "Error converting the station coordinates into a grid:\n"
           "The actual version of Zoravi accepts only station meshs\n"
           "with an equal number of more or less equally spaced stations\n"
           "in each column, whereas the total number of both, rows \n"
           "and columns, are each virtually unlimited\n\n");
    }
  }
  return mesh;
}

}  // namespace zoravi
