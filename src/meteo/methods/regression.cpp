/*
 * Computes values from the altitude lines of regression records, either one record for the whole
 * raster or one for each region. The constructor decides which by loading layers of region codes
 * and weights only if there are regions; later calls go by whether layers exist. With regions, a
 * cell's codes lead to coefficients through a table, and the weighted values are added up.
 * Coefficients are reached through pointers into the inputs, so each call sees the current record.
 */
#include "meteo/methods/regression.h"

#include <algorithm>

#include "framework/base/numbers.h"
#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

ZORAVI_VECTORISED void RegressSpan(RegressionCoefficients coefficients, bool has_trend,
                                   const Terrain& terrain, int row, RowExtent span, float* values) {
  const float* x = (*terrain.positions.x)[row];
  const float* y = (*terrain.positions.y)[row];
  const float* elevation = terrain.elevation[row];
  // Passing the flag as a literal lets the compiler build one loop for each case, without a test
  // of the trend in every cell.
  const auto regress = [&](bool with_trend) {
    for (int column = span.first; column <= span.last; ++column) {
      values[column] =
          RegressionValue(coefficients, with_trend, {x[column], y[column]}, elevation[column]);
    }
  };
  has_trend ? regress(true) : regress(false);
}

}  // namespace

RegressionMethod::RegressionMethod(const MethodContext& context) : context_(context) {
  const std::vector<RegionCentre>& centres = context.regions.centres;
  if (centres.empty()) return;

  // The centres must be sorted by code, as the last one sets the size of the table. Codes 1, 2 and
  // 5 give six slots, of which 0, 3 and 4 stay null.
  region_by_code_.resize(centres.back().code + 1);
  for (std::size_t index = 0; index < centres.size(); ++index) {
    // Centres and regression files are paired by index and must come in the same order.
    region_by_code_[centres[index].code] = &context.inputs.regression_files[index].coefficients();
  }
  const auto require = [&](std::string_view name) {
    return &context.run.grids.RequireGrid(name, context.settings.name);
  };
  layers_.push_back({require("regression_regions"), require("regression_weights1")});
  // There are no more layers than regions: two regions give two layers, and four still give three.
  for (int layer = 2; layer <= std::min<int>(3, centres.size()); ++layer) {
    layers_.push_back({require(LayerGridName("regression_regions", layer)),
                       require(LayerGridName("regression_weights", layer))});
  }
}

void RegressionMethod::InterpolateRow(int row, float* values) {
  const Terrain& terrain = context_.terrain;
  if (!layers_.empty()) {
    ForEachValidCell(context_.run.raster, row, [&](Cell cell) {
      // The cell's own region decides before any blending. Without this test a cell outside the
      // regions could come out as 0, the empty sum.
      const RegressionCoefficients* own = RegionOf((*layers_.front().codes)[cell]);
      values[cell.column] =
          own == nullptr || HasGap(*own)
              ? kNoNewValue
              : BlendRegions(cell, terrain.positions[cell], terrain.elevation[cell]);
    });
    return;
  }

  const RegressionCoefficients& only = context_.inputs.regression_files.front().coefficients();
  // The trend constant of the current record tells whether it has a trend, so this is asked anew
  // for each row.
  const bool has_trend = context_.settings.bound.IsValid(only.trend_constant);
  for (const RowExtent span : context_.run.raster.spans(row)) {
    if (HasGap(only)) {
      std::fill_n(values + span.first, span.size(), kNoNewValue);
    } else {
      RegressSpan(only, has_trend, terrain, row, span, values);
    }
  }
}

// A locality outside the regions takes the blend at the nearest centre of a region, or that region
// alone where the centre itself lies outside.
float RegressionMethod::InterpolateAt(const Locality& locality) const {
  const Position position{locality.x, locality.y};
  if (layers_.empty()) {
    return ValueOf(context_.inputs.regression_files.front().coefficients(), position,
                   locality.altitude);
  }
  const Grid& codes = *layers_.front().codes;
  if (RegionOf(codes[locality.cell]))
    return BlendRegions(locality.cell, position, locality.altitude);

  const RegionCentre& centre = NearestCentre(locality.cell);
  const Cell cell{centre.CentreRow(), centre.CentreColumn()};
  // Only the codes and weights come from the centre's cell; position and altitude remain those of
  // the locality.
  return RegionOf(codes[cell])
             ? BlendRegions(cell, position, locality.altitude)
             : ValueOf(*region_by_code_[centre.code], position, locality.altitude);
}

// Code 0, negative codes, codes beyond the table and unused slots within it all give null.
const RegressionCoefficients* RegressionMethod::RegionOf(float code) const {
  const int whole = TruncateToInt(code);
  return whole > 0 && whole < std::ssize(region_by_code_) ? region_by_code_[whole] : nullptr;
}

// The intercept of the first zone stands for the whole record; the other zones are not checked.
bool RegressionMethod::HasGap(const RegressionCoefficients& region) const {
  return !context_.settings.bound.IsValid(region.zones[0].intercept);
}

float RegressionMethod::ValueOf(const RegressionCoefficients& region, Position position,
                                float altitude) const {
  const DataBound& bound = context_.settings.bound;
  if (HasGap(region)) return bound.missing();
  return RegressionValue(region, bound.IsValid(region.trend_constant), position, altitude);
}

float RegressionMethod::BlendRegions(Cell cell, Position position, float altitude) const {
  float sum = 0;
  for (const Layer& layer : layers_) {
    const float weight = (*layer.weights)[cell];
    const RegressionCoefficients* region = weight > 0 ? RegionOf((*layer.codes)[cell]) : nullptr;
    if (region == nullptr) continue;
    // One region with a weight and a gap makes the whole blend missing, instead of a sum that
    // lacks its share.
    if (HasGap(*region)) return context_.settings.bound.missing();
    sum += weight * ValueOf(*region, position, altitude);
  }
  return sum;
}

// Distances are counted in cells, with the column as x and the row as y. There must be at least
// one centre, which holds wherever layers exist.
const RegionCentre& RegressionMethod::NearestCentre(Cell cell) const {
  const Position from{static_cast<double>(cell.column), static_cast<double>(cell.row)};
  return *std::ranges::min_element(context_.regions.centres, {}, [&](const RegionCentre& centre) {
    return SquaredDistance(from, {centre.mean_column, centre.mean_row});
  });
}

}  // namespace zoravi
