#include "meteo/methods/station_weights.h"

#include <algorithm>
#include <cstring>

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

/// Four numbers that the processor adds at once. Each lane keeps the rounding of its own.
using FourDoubles = double __attribute__((vector_size(4 * sizeof(double))));
using FourFloats = float __attribute__((vector_size(4 * sizeof(float))));

/// The cells whose sums stay in the registers while the stations pass.
constexpr int kVectors = 8;
constexpr int kPart = 4 * kVectors;
static_assert(kRowBlock % kPart == 0);

/// Adds the weighted values of the valid stations of a user, in their order, at a part of a block.
void AddValues(const StationFile& file, const double* block_weights, double* value_sums) {
  FourDoubles sums[kVectors] = {};
  for (int k = 0; k < file.stations().size(); ++k) {
    if (!file.IsValid(k)) continue;
    const double* weights = block_weights + static_cast<std::size_t>(k) * kRowBlock;
    const double value = file.values()[k];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
      FourDoubles weight;
      std::memcpy(&weight, weights + 4 * v, sizeof weight);
      sums[v] += weight * value;
    }
  }
  std::memcpy(value_sums, sums, sizeof sums);
}

/// Adds the weights of the valid stations of a user, in their order, and rounds the sum to a float
/// after each addition, as a mean without shared weights does; a double holds that float exactly.
template <typename IsValid>
void AddWeights(int station_count, IsValid is_valid, const double* block_weights,
                float* weight_sums) {
  FourDoubles sums[kVectors] = {};
  for (int k = 0; k < station_count; ++k) {
    if (!is_valid(k)) continue;
    const double* weights = block_weights + static_cast<std::size_t>(k) * kRowBlock;
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
      FourDoubles weight;
      std::memcpy(&weight, weights + 4 * v, sizeof weight);
      sums[v] = __builtin_convertvector(__builtin_convertvector(sums[v] + weight, FourFloats),
                                        FourDoubles);
    }
  }
  for (int v = 0; v < kVectors; ++v) {
    for (int i = 0; i < 4; ++i) weight_sums[4 * v + i] = static_cast<float>(sums[v][i]);
  }
}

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
  weights_of_.push_back(kAllStations);
  const auto users = static_cast<std::size_t>(users_.size());
  if (users == 2) SumWeightsOfAllStations();
  if (users >= 2) {
    RowOfSums room;
    room.block_weights.resize(stations_.size() * kRowBlock);
    room.values.resize(users * stride_);
    room.weights.resize(users * stride_);
    rows_.emplace(room);
  }
  return static_cast<int>(users - 1);
}

void StationWeights::BeginWalk(int user) {
  walking_.push_back(user);
  FindSharedWeightSums();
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
  const int weights_of = weights_of_[user];
  return {.values = sums.values.data() + start_of(user),
          .weights = weights_of == kAllStations ? &all_stations_[start_of(row)]
                                                : sums.weights.data() + start_of(weights_of)};
}

/// The same arithmetic as that of a single variable, so that a shared weight has the same bits.
void StationWeights::WeighBlock(int row, int first, double* block_weights) const {
  falloff_.WithWeight([&](auto weight_of) {
    const double ratio = ratio_;
    const int size = std::min(kRowBlock, raster_.columns() - first + 1);
    double x[kRowBlock] = {};
    double y[kRowBlock] = {};
    std::copy_n((*cells_.x)[row] + first, size, x);
    std::copy_n((*cells_.y)[row] + first, size, y);
    for (std::size_t k = 0; k < stations_.size(); ++k) {
      const Position station = stations_[k];
      double* weight = block_weights + k * kRowBlock;
#pragma omp simd
      for (int i = 0; i < kRowBlock; ++i) {
        weight[i] = weight_of(SquaredDistance(station, x[i], y[i], ratio));
      }
    }
  });
}

/// Once for all steps: the sums of a record in which every station has a value.
void StationWeights::SumWeightsOfAllStations() {
  all_stations_.assign(static_cast<std::size_t>(raster_.rows() + 1) * stride_, 0);
  std::vector<double> block_weights(stations_.size() * kRowBlock);
  const int station_count = static_cast<int>(stations_.size());
  for (int row = 1; row <= raster_.rows(); ++row) {
    for (const RowExtent span : raster_.spans(row)) {
      for (int first = span.first; first <= span.last; first += kRowBlock) {
        WeighBlock(row, first, block_weights.data());
        for (int part = 0; part < kRowBlock; part += kPart) {
          AddWeights(
              station_count, [](int) { return true; }, block_weights.data() + part,
              &all_stations_[static_cast<std::size_t>(row) * stride_ + first + part]);
        }
      }
    }
  }
}

ZORAVI_VECTORISED void StationWeights::SumRow(int row, RowOfSums& sums) const {
  for (const RowExtent span : raster_.spans(row)) {
    for (int first = span.first; first <= span.last; first += kRowBlock) {
      WeighBlock(row, first, sums.block_weights.data());
      for (const int user : walking_) AddBlock(user, first, sums);
    }
  }
}

/// The records of the walk are read by the time it begins.
void StationWeights::FindSharedWeightSums() {
  const auto same_valid_stations = [&](int a, int b) {
    for (int k = 0; k < static_cast<int>(stations_.size()); ++k) {
      if (users_[a]->IsValid(k) != users_[b]->IsValid(k)) return false;
    }
    return true;
  };
  const auto has_all_stations = [&](int user) {
    for (int k = 0; k < static_cast<int>(stations_.size()); ++k) {
      if (!users_[user]->IsValid(k)) return false;
    }
    return true;
  };
  for (auto user = walking_.begin(); user != walking_.end(); ++user) {
    if (has_all_stations(*user)) {
      weights_of_[*user] = kAllStations;
      continue;
    }
    weights_of_[*user] = *std::find_if(
        walking_.begin(), user, [&](int earlier) { return same_valid_stations(earlier, *user); });
  }
}

/// Each user adds its valid stations in their order. A part of the block keeps its sums in the
/// vector registers while the stations pass.
void StationWeights::AddBlock(int user, int first, RowOfSums& sums) const {
  const StationFile& file = *users_[user];
  const std::size_t start = static_cast<std::size_t>(user) * stride_ + first;
  for (int part = 0; part < kRowBlock; part += kPart) {
    const double* block_weights = sums.block_weights.data() + part;
    AddValues(file, block_weights, sums.values.data() + start + part);
    if (weights_of_[user] == user) {
      AddWeights(
          file.stations().size(), [&](int k) { return file.IsValid(k); }, block_weights,
          sums.weights.data() + start + part);
    }
  }
}

StationWeights& SharedStationWeights::For(const Raster& raster, const StationFrame& frame,
                                          const Falloff& falloff) {
  for (const std::unique_ptr<StationWeights>& table : tables_) {
    if (table->Fits(frame, falloff)) return *table;
  }
  return *tables_.emplace_back(std::make_unique<StationWeights>(raster, frame, falloff));
}

}  // namespace zoravi
