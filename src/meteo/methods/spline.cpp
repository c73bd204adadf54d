/*
 * Interpolates rows from spline surfaces over a common mesh, one surface for each station file.
 * Each step refits them to the current records before any row is evaluated. Cells left as NaN are
 * then filled by inverse distance weighting, while single localities take the nearest station's
 * value and need no fit.
 */
#include "meteo/methods/spline.h"

#include <cmath>

#include "meteo/methods/thiessen.h"

namespace zoravi {

SplineMethod::SplineMethod(const MethodContext& context)
    : context_(context),
      fallback_(context, context.inputs.station_files.front()),
      gradient_row_(std::vector<float>(context.run.raster.columns() + 1)) {
  const StationMesh mesh = BuildSplineMesh(context.frame);
  while (surfaces_.size() < context.inputs.station_files.size()) {
    surfaces_.emplace_back(context.run.raster, context.frame, mesh);
  }
}

void SplineMethod::BeginStep() {
  for (std::size_t file = 0; file < surfaces_.size(); ++file) {
    surfaces_[file].Fit(context_.inputs.station_files[file]);
  }
}

void SplineMethod::InterpolateRow(int row, float* values) {
  const Raster& raster = context_.run.raster;
  surfaces_.front().EvaluateRow(row, values);
  if (context_.settings.UsesGradients()) {
    float* gradients = gradient_row_.Local().data();
    surfaces_.back().EvaluateRow(row, gradients);
    // A NaN in either surface survives the sum, so the filling below must come after it. Filled
    // cells use the first file alone, without a gradient.
    ForEachValidCell(raster, row, [&](Cell cell) {
      values[cell.column] += gradients[cell.column] * context_.terrain.elevation[cell];
    });
  }
  for (const RowExtent span : raster.spans(row)) FillUncoveredCells(row, span, values);
}

void SplineMethod::FillUncoveredCells(int row, RowExtent span, float* values) const {
  for (int column = span.first; column <= span.last; ++column) {
    if (!std::isnan(values[column])) continue;
    // Neighbouring gaps are filled in one call: NaN in columns 5 to 7 becomes the span {5, 7}, and
    // the search goes on at column 8.
    const int first = column;
    while (column < span.last && std::isnan(values[column + 1])) ++column;
    fallback_.OverSpan(row, {first, column}, values);
  }
}

// The search starts from the locality's cell; an invalid cell has no coordinates.
float SplineMethod::InterpolateAt(const Locality& locality) const {
  const Position position = context_.run.raster.IsValid(locality.cell)
                                ? context_.terrain.positions[locality.cell]
                                : Position{locality.x, locality.y};
  return NearestStationValue(context_.inputs.station_files.front(), context_.settings.bound,
                             position);
}

}  // namespace zoravi
