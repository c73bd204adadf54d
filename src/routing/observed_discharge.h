#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <vector>

#include "framework/input/table_file_reader.h"
#include "framework/output/routing_statistic.h"
#include "routing/routing_settings.h"

namespace zoravi {

/// The discharges measured at the gauges, in mm per step, and how well the routed ones fit them.
/// From the start date on the file must have a row for each step.
class ObservedDischarge {
 public:
  /// Nothing, after a message on `out`, when the file cannot be opened.
  static std::optional<ObservedDischarge> Open(const RoutingSettings& settings,
                                               const ModelDate& start, std::ostream& out);

  /// To be called before each step, the first one included.
  void BeginStep();
  /// The observation for the current step; nothing without a gauge or in a gap.
  std::optional<float> Current(int subbasin) const;
  /// Pairs the routed discharges, by subbasin, with the observations of each shift.
  void Compare(std::span<const float> routed);
  void WriteFit(RoutingStatistic& statistic) const {
    statistic.WriteEfficiencyBlocks(linear_, logarithmic_);
  }

 private:
  struct Gauge {
    int subbasin;
    int column;                                         // from 0
    std::array<float, 2 * kLargestShift + 1> window{};  // the current step in the middle
  };

  ObservedDischarge(TableFileReader series, const RoutingSettings& settings, std::ostream& out);

  void FillWindows();
  void MoveWindows();
  float ValueAt(const Gauge& gauge) const;
  /// The windows look ahead, so the file ends for them some steps before it does for the run.
  bool UsedUp() const { return reads_past_end_ >= kLargestShift; }

  TableFileReader series_;
  std::ostream* out_;
  std::vector<Gauge> gauges_;
  std::vector<int> gauge_of_subbasin_;  // -1: none
  ModelDate latest_date_;               // in the file
  int reads_past_end_ = 0;
  bool started_ = false;
  int unscored_steps_;  // still to come
  std::vector<LagStatistics> linear_;
  std::vector<LagStatistics> logarithmic_;
};

}  // namespace zoravi
