/*
 * Mixes two estimates for a cell, the inverse distance mean and the altitude regression, by the
 * configured share of the former. For a row, the means go straight into the output, the regression
 * into a scratch row of the thread, and the mix then overwrites the output. The weighting part
 * needs its step begun before rows are asked for; a single locality needs no step.
 */
#include "meteo/methods/blend.h"

#include "framework/base/vectorised.h"

namespace zoravi {
namespace {

// With both invalid, `weighted` is passed on as it is, so such a cell shows what the weighting
// gave and not what the regression gave.
float BlendOrEither(DataBound bound, float blend, float weighted, float regressed) {
  const float with_regression = bound.IsValid(weighted) ? blend : regressed;
  return bound.IsValid(regressed) ? with_regression : weighted;
}

/// `values` comes with the weighted means.
ZORAVI_VECTORISED void BlendSpan(DataBound bound, float fraction, const float* regressed,
                                 RowExtent span, float* values) {
  for (int column = span.first; column <= span.last; ++column) {
    // A fraction of 0.25 with 8 weighted and 12 regressed gives 0.75 * 12 + 0.25 * 8 = 11.
    const float blend =
        static_cast<float>((1.0 - fraction) * regressed[column]) + fraction * values[column];
    values[column] = BlendOrEither(bound, blend, values[column], regressed[column]);
  }
}

}  // namespace

BlendMethod::BlendMethod(const MethodContext& context)
    : context_(context),
      weighting_(context, "x="),
      regression_(context),
      regressed_row_(std::vector<float>(context.run.raster.columns() + 1)) {}

void BlendMethod::InterpolateRow(int row, float* values) {
  float* regressed = regressed_row_.Local().data();
  weighting_.InterpolateRow(row, values);
  regression_.InterpolateRow(row, regressed);
  for (const RowExtent span : context_.run.raster.spans(row)) {
    BlendSpan(context_.settings.bound, context_.settings.idw_fraction, regressed, span, values);
  }
}

float BlendMethod::InterpolateAt(const Locality& locality) const {
  const float fraction = context_.settings.idw_fraction;
  const float weighted = weighting_.InterpolateAt(locality);
  const float regressed = regression_.InterpolateAt(locality);
  const auto blend = static_cast<float>(fraction * weighted + (1.0 - fraction) * regressed);
  return BlendOrEither(context_.settings.bound, blend, weighted, regressed);
}

}  // namespace zoravi
