#pragma once

#include <optional>
#include <vector>

#include "framework/input/table_file_reader.h"
#include "framework/process/run_context.h"
#include "routing/descriptions/description.h"
#include "routing/elements/inflow.h"
#include "routing/elements/record_file.h"
#include "routing/elements/rule_table.h"
#include "routing/flow_table.h"
#include "routing/units.h"

namespace zoravi {

/// What an outlet offers to its abstractions in a step, in mm.
struct WaterSupply {
  float available = 0;
  double taken = 0;  // by the abstractions so far

  double Left() const { return available - taken; }
};

/// The fraction applies to all of the supply above the minimum flow, but never cuts into that
/// minimum, whatever others have taken. The limits and the result are in mm per step.
double ShareOfSupply(const AbstractionShare& share, const WaterSupply& supply);

/// Takes water from the outlet of a subbasin, for the inflow of another one or for good.
class Abstraction {
 public:
  /// Where an internal abstraction sends its water.
  struct Target {
    Inflow* inflow;
    int subbasin;     // that the inflow belongs to
    FlowScale scale;  // of that subbasin's outlet
  };

  /// `scale` is that of the outlet.
  Abstraction(const AbstractionDescription& description, const FlowScale& scale,
              const RunContext& run);

  void SetTarget(const Target& target) { target_ = target; }

  /// Takes its amount of the step from `supply` and hands it on. Gives it in mm.
  float Take(WaterSupply& supply, const FlowTable& flows, const ModelDate& date);
  void FlushBuffer();

  int number() const { return description_.number; }
  bool IsInternal() const { return description_.internal; }
  bool HasTarget() const { return target_.has_value(); }

 private:
  void OpenSeries(const ModelDate& start);
  void CreateOutput(std::ostream& out);
  double Amount(const WaterSupply& supply, const FlowTable& flows, const ModelDate& date) const;
  double RuleDemand(double available, const FlowTable& flows, const ModelDate& date) const;

  AbstractionDescription description_;
  FlowScale scale_;
  AbstractionShare share_;  // in mm per step
  std::optional<TableFileReader> series_;
  RuleTable rule_;
  std::vector<float> target_caps_;  // m³/s by period: the target is filled up to this discharge
  std::optional<Target> target_;
  std::optional<RecordFile> output_;
};

}  // namespace zoravi
