/*
 * Averages station values with weights that depend on distance, for one position, a span of cells
 * or a whole row. Each way ends in a sum of weights and a sum of weighted values, which one
 * division turns into means; positions whose weight sum is unusable are computed again with
 * rescaled weights. The sums are made here in batches or, when the weights are shared, taken by
 * row from the common store, whose walk must be opened before the rows and closed after them. The
 * method on top adds messages about cells that no station reaches.
 */
#include "meteo/methods/inverse_distance.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {

// Everything is held by reference except the falloff. The file's values are read anew at each
// query, so one object serves successive records.
InverseDistance::InverseDistance(const MethodContext& context, const StationFile& file)
    : raster_(context.run.raster),
      settings_(context.settings),
      frame_(context.frame),
      file_(file),
      falloff_(context.settings) {}

void InverseDistance::ShareWeights(SharedStationWeights& shared) {
  shared_ = &shared.For(raster_, frame_, falloff_);
  user_ = shared_->AddUser(file_);
}

// Being registered as a user is not enough: until the store reports that it is shared, the sums
// are made here and the walk calls do nothing.
bool InverseDistance::TakesSharedSums() const { return shared_ != nullptr && shared_->IsShared(); }

void InverseDistance::BeginStep() {
  if (TakesSharedSums()) shared_->BeginWalk(user_);
}

void InverseDistance::EndStep() {
  if (TakesSharedSums()) shared_->EndWalk(user_);
}

/// A high power of a distance in metres, or a negative one, takes weights out of the range of a
/// float, where their sum rounds to 0 or to infinity. Dividing every weight by that of the nearest
/// station in reach (the farthest for a negative power) leaves the mean as it is and keeps the
/// largest weight at 1.
float InverseDistance::RescaledAt(double x, double y) const {
  const bool far_first = falloff_.exponent < 0;
  // Squared distances order the stations just as distances do, so the root is taken only once, of
  // the final reference.
  double reference = far_first ? 0 : std::numeric_limits<double>::infinity();
  bool any_in_reach = false;
  for (int k = 0; k < file_.stations().size(); ++k) {
    if (!file_.IsValid(k)) continue;
    const double squared = SquaredDistance(frame_.stations[k], x, y, frame_.ratio);
    if (!falloff_.InReach(squared)) continue;
    any_in_reach = true;
    reference = far_first ? std::max(reference, squared) : std::min(reference, squared);
  }
  if (!any_in_reach) return settings_.bound.missing();

  reference = std::sqrt(reference);
  double weight_sum = 0;
  double value_sum = 0;
  for (int k = 0; k < file_.stations().size(); ++k) {
    if (!file_.IsValid(k)) continue;
    const double squared = SquaredDistance(frame_.stations[k], x, y, frame_.ratio);
    if (!falloff_.InReach(squared)) continue;
    // With an exponent of 2, a nearest station at 1000 m weighs 1 and one at 2000 m weighs 2^-2 =
    // 0.25. The reference station itself keeps the sum at 1 or more, so the division below is
    // sound.
    const double weight = std::pow(std::sqrt(squared) / reference, -falloff_.exponent);
    weight_sum += weight;
    value_sum += weight * file_.values()[k];
  }
  return static_cast<float>(value_sum / weight_sum);
}

namespace {

// The lower limit is the smallest normal float, below which digits are lost. A sum of 0, as
// without a station in reach, an infinite one and NaN fail as well.
bool InFloatRange(float weight_sum) {
  return weight_sum >= std::numeric_limits<float>::min() &&
         weight_sum <= std::numeric_limits<float>::max();
}

}  // namespace

/// Divides in one loop that vectorises; the rare sums out of range are mended afterwards.
template <typename Coordinate>
void InverseDistance::Finish(const float* weight_sums, const double* value_sums,
                             const Coordinate* x, const Coordinate* y, int count,
                             float* means) const {
  int out_of_range = 0;
  for (int i = 0; i < count; ++i) {
    means[i] = static_cast<float>(value_sums[i] / weight_sums[i]);
    // Collecting a flag instead of branching keeps the loop free of jumps.
    out_of_range |= static_cast<int>(!InFloatRange(weight_sums[i]));
  }
  if (out_of_range == 0) return;
  for (int i = 0; i < count; ++i) {
    // This overwrites the quotient of an unusable sum, such as the NaN of 0 / 0. It is also how a
    // position without stations in reach gets the missing value.
    if (!InFloatRange(weight_sums[i])) means[i] = RescaledAt(x[i], y[i]);
  }
}

/// With the stations in the outer loop the inner one vectorises, and each position still adds its
/// stations in their order.
template <int kCount>
void InverseDistance::Average(const double* x, const double* y, int count, float* means) const {
  falloff_.WithWeight([&](auto weight_of) {
    const double ratio = frame_.ratio;
    float weight_sums[kCount] = {};
    double value_sums[kCount] = {};
    // Nothing here tests the reach, so the weight function itself has to give 0 beyond it.
    for (int k = 0; k < file_.stations().size(); ++k) {
      if (!file_.IsValid(k)) continue;
      const Position station = frame_.stations[k];
      const double value = file_.values()[k];
#pragma omp simd
      // The loop runs over all `kCount` positions, padding included, so that its length is fixed
      // at compile time; only the first `count` are finished.
      for (int i = 0; i < kCount; ++i) {
        const double weight = weight_of(SquaredDistance(station, x[i], y[i], ratio));
        weight_sums[i] = static_cast<float>(weight_sums[i] + weight);
        value_sums[i] += weight * value;
      }
    }
    Finish(weight_sums, value_sums, x, y, count, means);
  });
}

// Makes its own sums even when weights are shared, and so works outside a walk.
float InverseDistance::At(Position position) const {
  float mean = 0;
  Average<1>(&position.x, &position.y, 1, &mean);
  return mean;
}

/// Works in batches that fit into the vector registers; the last one is padded.
ZORAVI_VECTORISED void InverseDistance::AverageCells(const float* x, const float* y, int count,
                                                     float* means) const {
  // If a batch held 8 cells, 20 cells would go as 8, 8 and 4. The last batch is padded with zeros,
  // and only its 4 means are copied out.
  for (int first = 0; first < count; first += kWeightBatch) {
    const int size = std::min(kWeightBatch, count - first);
    double batch_x[kWeightBatch] = {};
    double batch_y[kWeightBatch] = {};
    float batch_means[kWeightBatch];
    std::copy_n(x + first, size, batch_x);
    std::copy_n(y + first, size, batch_y);
    Average<kWeightBatch>(batch_x, batch_y, size, batch_means);
    std::copy_n(batch_means, size, means + first);
  }
}

void InverseDistance::OverSpan(int row, RowExtent span, float* values) const {
  AverageCells((*frame_.cells.x)[row] + span.first, (*frame_.cells.y)[row] + span.first,
               span.size(), values + span.first);
}

void InverseDistance::OverRow(int row, float* values) const {
  if (!TakesSharedSums()) {
    for (const RowExtent span : raster_.spans(row)) OverSpan(row, span, values);
    return;
  }
  // These sums are indexed by column like the coordinates and the output, hence the same shift for
  // all of them. Finishing them here applies the same repair as for sums made in batches.
  const StationWeights::Sums sums = shared_->SumsOf(user_, row);
  for (const RowExtent span : raster_.spans(row)) {
    const int first = span.first;
    Finish(sums.weights + first, sums.values + first, (*frame_.cells.x)[row] + first,
           (*frame_.cells.y)[row] + first, span.size(), values + first);
  }
}

InverseDistanceMethod::InverseDistanceMethod(const MethodContext& context,
                                             std::string_view message_start)
    : context_(context),
      weighting_(context, context.inputs.station_files.front()),
      message_start_(message_start),
      messages_(context.run.meteo_messages ? context.run.raster.rows() + 1 : 0) {
  weighting_.ShareWeights(context.shared_weights);
}

void InverseDistanceMethod::BeginStep() { weighting_.BeginStep(); }

void InverseDistanceMethod::InterpolateRow(int row, float* values) {
  weighting_.OverRow(row, values);
  if (!messages_.empty()) NoteCellsOutOfReach(row, values);
}

// Rows may run in parallel, so each writes only to its own string and needs no lock.
void InverseDistanceMethod::NoteCellsOutOfReach(int row, const float* values) {
  ForEachValidCell(context_.run.raster, row, [&](Cell cell) {
    if (context_.settings.bound.IsValid(values[cell.column])) return;
    const Position position = context_.frame.cells[cell];
    fmt::format_to(std::back_inserter(messages_[row]),
                   "{}{:g}, y={:g} no station within the specified search radius!\n",
                   message_start_, position.x, position.y);
  });
}

void InverseDistanceMethod::EndStep() {
  weighting_.EndStep();
  // Printing after the walk puts the messages in row order, whichever thread computed a row.
  // Clearing keeps them from appearing again in the next step.
  for (std::string& lines : messages_) {
    context_.run.out << lines;
    lines.clear();
  }
}

// The locality is first converted to the stations' frame, in which distances are measured.
float InverseDistanceMethod::InterpolateAt(const Locality& locality) const {
  return weighting_.At(context_.frame.Of(locality));
}

}  // namespace zoravi
