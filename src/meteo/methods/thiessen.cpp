#include "meteo/methods/thiessen.h"

#include <algorithm>

namespace zoravi {
namespace {

/// The number of stations when none counts.
template <typename Counts>
int NearestStation(const Stations& stations, Position position, Counts counts) {
  int nearest = stations.size();
  float least = 1e20F;  // m²
  for (int k = 0; k < stations.size(); ++k) {
    const double squared = SquaredDistance(stations.positions[k], position);
    if (squared <= least && counts(k)) {
      nearest = k;
      least = static_cast<float>(squared);
    }
  }
  return nearest;
}

int NearestValidStation(const StationFile& file, Position position) {
  return NearestStation(file.stations(), position, [&](int k) { return file.IsValid(k); });
}

}  // namespace

float NearestStationValue(const StationFile& file, DataBound bound, Position position) {
  const int nearest = NearestValidStation(file, position);
  return nearest < file.stations().size() ? static_cast<float>(file.values()[nearest])
                                          : bound.missing();
}

ThiessenMethod::ThiessenMethod(const MethodContext& context)
    : context_(context),
      file_(context.inputs.station_files.front()),
      substitutes_(context.run.raster.rows(), context.run.raster.columns()),
      values_(file_.stations().size() + 1, context.settings.bound.missing()),
      valid_(values_.size(), true) {
  const auto nearest_of_all = [&](Cell cell) {
    return NearestStation(file_.stations(), context.terrain.positions[cell],
                          [](int) { return true; });
  };
  polygons_ = ZoneMap(context.run.raster, file_.stations().size() + 1, nearest_of_all, nullptr);
}

void ThiessenMethod::BeginStep() {
  substitutes_are_stale_ = false;
  for (int k = 0; k < file_.stations().size(); ++k) {
    if (valid_[k] != file_.IsValid(k)) substitutes_are_stale_ = true;
    valid_[k] = file_.IsValid(k);
    values_[k] = static_cast<float>(file_.values()[k]);
  }
}

void ThiessenMethod::InterpolateRow(int row, float* values) {
  for (const ZoneSpan& span : polygons_.spans(row)) {
    if (valid_[span.zone]) {
      std::fill_n(values + span.first, span.size(), values_[span.zone]);
    } else {
      FillFromSubstitutes(row, span, values);
    }
  }
}

void ThiessenMethod::FillFromSubstitutes(int row, RowExtent span, float* values) {
  for (int column = span.first; column <= span.last; ++column) {
    const Cell cell{row, column};
    if (substitutes_are_stale_) {
      substitutes_[cell] =
          static_cast<float>(NearestValidStation(file_, context_.terrain.positions[cell]));
    }
    values[column] = values_[static_cast<int>(substitutes_[cell])];
  }
}

float ThiessenMethod::InterpolateAt(const Locality& locality) const {
  return NearestStationValue(file_, context_.settings.bound, {locality.x, locality.y});
}

}  // namespace zoravi
