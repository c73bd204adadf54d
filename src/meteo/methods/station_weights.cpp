#include "meteo/methods/station_weights.h"

#include <algorithm>

#include "framework/base/vectorised.h"

namespace zoravi {

Falloff::Falloff(const InterpolatorSettings& settings)
    : exponent(settings.idw_weight), reach(settings.max_distance) {
  const double thousandths = std::floor(settings.idw_weight * 1000.0);
  if (thousandths == 2000) power = Power::kSquare, exponent = 2;
  if (thousandths == 1000) power = Power::kLinear, exponent = 1;
}

bool Falloff::InReach(double squared) const {
  const double squared_reach = reach * reach;
  return power == Power::kSquare ? squared <= squared_reach : std::sqrt(squared) <= reach;
}

StationWeights::StationWeights(const Raster& raster, const StationFrame& frame,
                               const Falloff& falloff)
    : raster_(raster),
      stations_(frame.stations),
      ratio_(frame.ratio),
      cells_(frame.cells),
      falloff_(falloff),
      stride_(raster.columns() + 1 + kRowBlock) {}

bool StationWeights::Fits(const StationFrame& frame, const Falloff& falloff) const {
  return frame.stations == stations_ && frame.ratio == ratio_ && frame.cells.x == cells_.x &&
         frame.cells.y == cells_.y && falloff == falloff_;
}

void StationWeights::AddUser() {
  if (++users_ != 2) return;
  RowOfWeights room;
  room.weights.resize(stations_.size() * stride_);
  room.sums.resize(stride_);
  rows_.emplace(room);
}

const RowOfWeights& StationWeights::Row(int row) {
  RowOfWeights& rows = rows_->Local();
  if (rows.row != row) {
    Fill(row, rows);
    rows.row = row;
  }
  return rows;
}

/// The same arithmetic as that of a single variable, so that a shared weight has the same bits.
ZORAVI_VECTORISED void StationWeights::Fill(int row, RowOfWeights& weights) const {
  falloff_.WithWeight([&](auto weight_of) {
    const double ratio = ratio_;
    for (const RowExtent span : raster_.spans(row)) {
      for (int first = span.first; first <= span.last; first += kWeightBatch) {
        const int size = std::min(kWeightBatch, span.last - first + 1);
        double x[kWeightBatch] = {};
        double y[kWeightBatch] = {};
        std::copy_n((*cells_.x)[row] + first, size, x);
        std::copy_n((*cells_.y)[row] + first, size, y);
        float* sums = weights.sums.data() + first;
        std::fill_n(sums, kWeightBatch, 0.F);
        for (std::size_t k = 0; k < stations_.size(); ++k) {
          const Position station = stations_[k];
          double* weight = weights.weights.data() + k * stride_ + first;
#pragma omp simd
          for (int i = 0; i < kWeightBatch; ++i) {
            weight[i] = weight_of(SquaredDistance(station, x[i], y[i], ratio));
            sums[i] = static_cast<float>(sums[i] + weight[i]);
          }
        }
      }
    }
  });
}

StationWeights& SharedStationWeights::For(const Raster& raster, const StationFrame& frame,
                                          const Falloff& falloff) {
  for (const std::unique_ptr<StationWeights>& table : tables_) {
    if (table->Fits(frame, falloff)) return *table;
  }
  return *tables_.emplace_back(std::make_unique<StationWeights>(raster, frame, falloff));
}

}  // namespace zoravi
