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

namespace {

/// The cells whose weights are in the cache at once; a block may reach beyond the end of its row.
constexpr int kRowBlock = 64;

}  // namespace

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

int StationWeights::AddUser(const StationFile& file) {
  users_.push_back(&file);
  const auto users = static_cast<std::size_t>(users_.size());
  if (users >= 2) {
    RowOfSums room;
    room.block_weights.resize(stations_.size() * kRowBlock);
    room.values.resize(users * stride_);
    room.weights.resize(users * stride_);
    room.weights_of.resize(users);
    rows_.emplace(room);
  }
  return static_cast<int>(users - 1);
}

void StationWeights::BeginWalk(int user) {
  walking_.push_back(user);
  ++walk_;
}

void StationWeights::EndWalk(int user) { std::erase(walking_, user); }

StationWeights::Sums StationWeights::SumsOf(int user, int row) {
  RowOfSums& sums = rows_->Local();
  if (sums.row != row || sums.walk != walk_) {
    SumRow(row, sums);
    sums.row = row;
    sums.walk = walk_;
  }
  const auto start_of = [&](int number) { return static_cast<std::size_t>(number) * stride_; };
  return {.values = sums.values.data() + start_of(user),
          .weights = sums.weights.data() + start_of(sums.weights_of[user])};
}

/// The same arithmetic as that of a single variable, so that shared sums have the same bits.
ZORAVI_VECTORISED void StationWeights::SumRow(int row, RowOfSums& sums) const {
  FindSharedWeightSums(sums);
  falloff_.WithWeight([&](auto weight_of) {
    const double ratio = ratio_;
    for (const RowExtent span : raster_.spans(row)) {
      for (int first = span.first; first <= span.last; first += kRowBlock) {
        const int size = std::min(kRowBlock, span.last - first + 1);
        double x[kRowBlock] = {};
        double y[kRowBlock] = {};
        std::copy_n((*cells_.x)[row] + first, size, x);
        std::copy_n((*cells_.y)[row] + first, size, y);
        for (std::size_t k = 0; k < stations_.size(); ++k) {
          const Position station = stations_[k];
          double* weight = sums.block_weights.data() + k * kRowBlock;
#pragma omp simd
          for (int i = 0; i < kRowBlock; ++i) {
            weight[i] = weight_of(SquaredDistance(station, x[i], y[i], ratio));
          }
        }
        for (const int user : walking_) AddBlock(user, first, sums);
      }
    }
  });
}

void StationWeights::FindSharedWeightSums(RowOfSums& sums) const {
  const auto same_valid_stations = [&](int a, int b) {
    for (int k = 0; k < static_cast<int>(stations_.size()); ++k) {
      if (users_[a]->IsValid(k) != users_[b]->IsValid(k)) return false;
    }
    return true;
  };
  for (auto user = walking_.begin(); user != walking_.end(); ++user) {
    const auto same = std::find_if(
        walking_.begin(), user, [&](int earlier) { return same_valid_stations(earlier, *user); });
    sums.weights_of[*user] = *same;
  }
}

/// Each user adds its valid stations in their order, the first of them to sums of 0. The stations
/// pass over the whole block, so that the additions of different cells overlap. A float sum of
/// weights is kept in a double, which holds it exactly, so that the loop need not pack floats.
void StationWeights::AddBlock(int user, int first, RowOfSums& sums) const {
  const StationFile& file = *users_[user];
  const bool adds_weights = sums.weights_of[user] == user;
  double value_sums[kRowBlock];
  double weight_sums[kRowBlock];
  bool has_sums = false;
  for (int k = 0; k < static_cast<int>(stations_.size()); ++k) {
    if (!file.IsValid(k)) continue;
    const double* weight = sums.block_weights.data() + static_cast<std::size_t>(k) * kRowBlock;
    const double value = file.values()[k];
    if (!has_sums) {
      for (int i = 0; i < kRowBlock; ++i) value_sums[i] = 0.0 + weight[i] * value;
      for (int i = 0; i < kRowBlock; ++i) weight_sums[i] = static_cast<float>(0.0 + weight[i]);
      has_sums = true;
      continue;
    }
    for (int i = 0; i < kRowBlock; ++i) value_sums[i] += weight[i] * value;
    if (!adds_weights) continue;
    for (int i = 0; i < kRowBlock; ++i) {
      weight_sums[i] = static_cast<float>(weight_sums[i] + weight[i]);
    }
  }
  if (!has_sums) {
    std::fill_n(value_sums, kRowBlock, 0.0);
    std::fill_n(weight_sums, kRowBlock, 0.0);
  }
  const std::size_t start = static_cast<std::size_t>(user) * stride_ + first;
  std::copy_n(value_sums, kRowBlock, sums.values.data() + start);
  if (adds_weights) std::copy_n(weight_sums, kRowBlock, sums.weights.data() + start);
}

StationWeights& SharedStationWeights::For(const Raster& raster, const StationFrame& frame,
                                          const Falloff& falloff) {
  for (const std::unique_ptr<StationWeights>& table : tables_) {
    if (table->Fits(frame, falloff)) return *table;
  }
  return *tables_.emplace_back(std::make_unique<StationWeights>(raster, frame, falloff));
}

}  // namespace zoravi
