#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "meteo/methods/method.h"
#include "meteo/methods/station_weights.h"

namespace zoravi {

/// The mean of the valid stations within reach, each weighted by a negative power of its distance
/// (Shepard 1968). A station on the spot counts as 1 m away.
class InverseDistance {
 public:
  InverseDistance(const MethodContext& context, const StationFile& file);

  /// Takes the weights from those that variables with stations at the same places share.
  void ShareWeights(SharedStationWeights& shared);
  /// Around each walk over the rows.
  void BeginStep();
  void EndStep();

  /// `position` is one of the stations' frame.
  float At(Position position) const;
  /// Sets a span of cells in `values`, which is indexed by column.
  void OverSpan(int row, RowExtent span, float* values) const;
  /// Sets the valid cells of a row.
  void OverRow(int row, float* values) const;

 private:
  float RescaledAt(double x, double y) const;
  template <typename Coordinate>
  void Finish(const float* weight_sums, const double* value_sums, const Coordinate* x,
              const Coordinate* y, int count, float* means) const;
  /// The means at the first `count` of `kCount` positions.
  template <int kCount>
  void Average(const double* x, const double* y, int count, float* means) const;
  void AverageCells(const float* x, const float* y, int count, float* means) const;
  bool TakesSharedSums() const;

  const Raster& raster_;
  const InterpolatorSettings& settings_;
  const StationFrame& frame_;
  const StationFile& file_;
  Falloff falloff_;
  StationWeights* shared_ = nullptr;
  int user_ = 0;  // of the shared weights
};

class InverseDistanceMethod final : public Method {
 public:
  /// `message_start` opens the line about a cell that has no station within reach.
  InverseDistanceMethod(const MethodContext& context, std::string_view message_start);

  void BeginStep() override;
  void InterpolateRow(int row, float* values) override;
  void EndStep() override;
  float InterpolateAt(const Locality& locality) const override;

 private:
  void NoteCellsOutOfReach(int row, const float* values);

  MethodContext context_;
  InverseDistance weighting_;
  std::string message_start_;
  std::vector<std::string> messages_;  // by row; empty when none are wanted
};

}  // namespace zoravi
