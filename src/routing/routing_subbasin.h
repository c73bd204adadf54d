#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "routing/elements/abstraction.h"
#include "routing/elements/inflow.h"
#include "routing/elements/reservoir.h"
#include "routing/elements/tributary.h"

namespace zoravi {

/// What all routing subbasins are built with.
struct NetworkSettings {
  TableLayout tables;
  LakeSettings lakes;
  float step_minutes;
};

/// The outlet of a subbasin. Its own runoff and what its channels bring meet there; the
/// abstractions take their part, and the rest passes the reservoirs one after the other.
class RoutingSubbasin {
 public:
  /// Adds what lies upstream to its entry in `areas`, so subbasins are built in routing order.
  RoutingSubbasin(const RoutingDescription& description, const NetworkSettings& settings,
                  AreaTable& areas, RunContext& run);

  /// See Tributary::Start.
  void Start(const FlowTable& flows, const AreaTable& areas, const ObservedDischarge* gauges);
  /// Whole hours that the smallest discharge needs in the slowest channel.
  int LongestTravelHours() const;

  /// Replaces its runoff in `flows` by the discharge at its outlet.
  void Route(FlowTable& flows, const ModelDate& date);
  void FlushElements();
  /// Lists the elements at the end of a run.
  void ReportRelease(std::ostream& out) const;

  int code() const { return id_.code; }
  int index() const { return id_.index; }
  const FlowScale& scale() const { return scale_; }
  /// mm, in the last step.
  double abstraction_total() const { return supply_.taken; }

  std::vector<Tributary> tributaries;
  std::vector<Inflow> inflows;
  std::vector<Abstraction> abstractions;
  std::vector<Reservoir> reservoirs;

 private:
  void CheckArea(const RoutingDescription& description, AreaTable& areas, std::ostream& out);
  void WriteWqTables(int subbasin_count, std::ostream& out) const;
  void JoinChannels(FlowTable& flows);
  void Abstract(FlowTable& flows, const ModelDate& date);
  void PassReservoirs(FlowTable& flows, const ModelDate& date);

  SubbasinId id_;
  std::string place_;
  FlowScale scale_;
  float own_share_ = 0;  // of the total area, without what lies upstream
  double weight_ = 0;    // the share of the total area that the outlet's flow refers to
  WaterSupply supply_;
  std::vector<float> channel_flow_;  // by sub-interval
};

}  // namespace zoravi
