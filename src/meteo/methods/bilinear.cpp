/*
 * Interpolates bilinearly between the four stations around a cell, and by inverse distance where
 * these are not all there. The constructor assigns each cell to a quadrant of its nearest station,
 * which depends on positions alone and is done once. For each record, only the validity of the
 * corner values is tested and the weights are applied. With gradients, the same quadrants serve a
 * second field, which is multiplied by the elevation and added to the first.
 */
#include "meteo/methods/bilinear.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace zoravi {
namespace {

/// Where the gradient has no value the residual stands alone, and where the residual has none the
/// cell has none.
float AddGradient(DataBound bound, float residual, float elevation, float gradient) {
  // A residual of 2 at 500 m with a gradient of -0.006 per metre gives 2 - 3 = -1.
  return bound.IsValid(residual) && bound.IsValid(gradient) ? residual + elevation * gradient
                                                            : residual;
}

}  // namespace

BilinearMethod::BilinearMethod(const MethodContext& context)
    : context_(context), gradient_row_(std::vector<float>(context.run.raster.columns() + 1)) {
  context.run.out << "choosing look-up-stations...";
  ChooseLookupStations();
  for (const StationFile& file : context.inputs.station_files) {
    // Follows the order of the station files: front() holds the values or residuals, back() the
    // gradients.
    fields_.push_back({file, InverseDistance(context, file)});
    context.run.out << std::string(context.run.raster.rows(), '.') << '\n';
  }
}

void BilinearMethod::ChooseLookupStations() {
  for (int station = 0; station < std::ssize(context_.frame.stations); ++station) {
    // The nesting fixes the order of the four entries of a station: north-east, south-east,
    // north-west, south-west. QuadrantOf computes its index from it, so both must change together.
    for (const MeshStep east_or_west : {kEast, kWest}) {
      for (const MeshStep north_or_south : {kNorth, kSouth}) {
        corners_.push_back(FindCorners(station, east_or_west, north_or_south));
      }
    }
  }
  // An empty last entry for cells that belong to no quadrant. It must be in place before the map
  // is built, since QuadrantOf finds it by the size of corners_.
  corners_.emplace_back();
  quadrants_ = ZoneMap(
      context_.run.raster, static_cast<int>(corners_.size()),
      [&](Cell cell) { return QuadrantOf(cell); }, nullptr);
}

/// The corners of the mesh cell that extends from `station` in the two directions.
std::optional<BilinearMethod::Corners> BilinearMethod::FindCorners(int station,
                                                                   MeshStep east_or_west,
                                                                   MeshStep north_or_south) const {
  const std::vector<Position>& stations = context_.frame.stations;
  const auto next = [&](std::optional<int> from, MeshStep step) {
    return FindNeighbour(stations, context_.frame.spacing, from, step);
  };
  const bool westward = east_or_west.east < 0;
  const std::optional<int> in_row = next(station, east_or_west);
  const std::optional<int> in_column = next(station, north_or_south);
  // The opposite corner is always reached by way of the western side.
  const std::optional<int> opposite =
      westward ? next(in_row, north_or_south) : next(in_column, east_or_west);
  if (!in_row || !in_column || !opposite) return std::nullopt;

  // Filled as if the mesh cell lay to the north, in the order north-east, north-west, south-west,
  // south-east. Eastward the station is the south-western corner, westward the south-eastern. For
  // a cell to the south, the swaps below exchange the northern and southern pairs.
  Corners corners{*opposite, *in_column, station, *in_row};
  if (westward) corners = {*in_column, *opposite, *in_row, station};
  if (north_or_south.north < 0) {
    std::swap(corners.north_east, corners.south_east);
    std::swap(corners.north_west, corners.south_west);
  }
  // Tests exactly the two differences that Between divides by, so a mesh cell without width or
  // height never gets there.
  const bool has_area = stations[corners.north_east].x != stations[corners.north_west].x &&
                        stations[corners.south_west].y != stations[corners.north_west].y;
  return has_area ? std::optional(corners) : std::nullopt;
}

/// The index into corners_.
int BilinearMethod::QuadrantOf(Cell cell) const {
  const std::vector<Position>& stations = context_.frame.stations;
  if (stations.empty() || !context_.run.raster.IsValid(cell)) {
    return static_cast<int>(corners_.size()) - 1;
  }
  const Position position = context_.frame.cells[cell];
  // Of several stations at the same distance the first in the list wins.
  const auto nearest = std::ranges::min_element(
      stations, {}, [&](Position station) { return SquaredDistance(station, position); });
  const bool to_the_west = position.x < nearest->x;
  const bool to_the_south = position.y < nearest->y;
  // A cell north-west of station 3 gets 4 * 3 + 2 + 0 = 14. A cell level with the station counts
  // as east or north of it, as the comparisons above are strict.
  return 4 * static_cast<int>(nearest - stations.begin()) + 2 * to_the_west + to_the_south;
}

// Asked anew for each record, since a station may lack a value in one and have it in the next. A
// single missing corner rules out the whole quadrant.
bool BilinearMethod::CanUse(const Field& field, int quadrant) const {
  const std::optional<Corners>& corners = corners_[quadrant];
  return corners && field.file.IsValid(corners->north_east) &&
         field.file.IsValid(corners->north_west) && field.file.IsValid(corners->south_west) &&
         field.file.IsValid(corners->south_east);
}

/// The northern and the western edge set the scales. Outside the corners this extrapolates.
float BilinearMethod::Between(const Corners& corners, const Field& field, Position position) const {
  const std::vector<Position>& stations = context_.frame.stations;
  const std::vector<double>& values = field.file.values();
  const Position origin = stations[corners.north_west];
  // u grows from 0 at the western to 1 at the eastern corners, w from 0 at the northern to 1 at
  // the southern. With 10 and 20 in the north, 30 and 40 in the south, u = 0.5 and w = 0.25 give
  // 3.75 + 7.5 + 3.75 + 5 = 20.
  const double u = (position.x - origin.x) / (stations[corners.north_east].x - origin.x);
  const double w = (position.y - origin.y) / (stations[corners.south_west].y - origin.y);
  return static_cast<float>(
      (1 - u) * (1 - w) * values[corners.north_west] + u * (1 - w) * values[corners.north_east] +
      (1 - u) * w * values[corners.south_west] + u * w * values[corners.south_east]);
}

void BilinearMethod::InterpolateSpan(const Field& field, int row, const ZoneSpan& span,
                                     float* values) const {
  // One test serves the span, because its cells share a quadrant.
  if (!CanUse(field, span.zone)) return field.fallback.OverSpan(row, span, values);
  for (int column = span.first; column <= span.last; ++column) {
    values[column] = Between(*corners_[span.zone], field, context_.frame.cells[{row, column}]);
  }
}

void BilinearMethod::InterpolateRow(int row, float* values) {
  // Rows are computed in parallel, so each thread has its own buffer for the gradients.
  float* gradients = gradient_row_.Local().data();
  const float* elevation = context_.terrain.elevation[row];
  for (const ZoneSpan& span : quadrants_.spans(row)) {
    InterpolateSpan(fields_.front(), row, span, values);
    if (!context_.settings.UsesGradients()) continue;
    InterpolateSpan(fields_.back(), row, span, gradients);
    for (int column = span.first; column <= span.last; ++column) {
      values[column] = AddGradient(context_.settings.bound, values[column], elevation[column],
                                   gradients[column]);
    }
  }
}

// The gradient applies to the elevation of the locality's cell, where there is one.
float BilinearMethod::InterpolateAt(const Locality& locality) const {
  const Position position = context_.frame.Of(locality);
  // The quadrant comes from the nearest raster cell but the weights from the exact position, so a
  // place beyond the edge is extrapolated from the edge cell's corners.
  const int quadrant = QuadrantOf(locality.cell);
  const auto value_of = [&](const Field& field) {
    return CanUse(field, quadrant) ? Between(*corners_[quadrant], field, position)
                                   : field.fallback.At(position);
  };
  if (!context_.settings.UsesGradients()) return value_of(fields_.front());

  const float ground = context_.terrain.elevation[locality.cell];
  // With nodata at -9999, a cell that holds -9999 has no ground height and the altitude of the
  // locality takes its place.
  const float elevation = ground <= context_.run.raster.nodata() ? locality.altitude : ground;
  return AddGradient(context_.settings.bound, value_of(fields_.front()), elevation,
                     value_of(fields_.back()));
}

}  // namespace zoravi
