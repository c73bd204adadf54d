#pragma once

#include <optional>
#include <string>

#include "config/lake_settings.h"
#include "framework/process/run_context.h"
#include "routing/descriptions/description.h"
#include "routing/elements/lake.h"
#include "routing/elements/record_file.h"
#include "routing/elements/rule_table.h"

namespace zoravi {

/// The outflow in m³/s of a reservoir that holds `volume` m³, the inflow of the step included. It
/// follows the rule, but passes `inflow` (m³/s) when another step of it would overfill the
/// reservoir, and never releases more than there is.
double RuleOutflow(const RuleTable& rule, const ModelDate& date, double volume, double inflow,
                   double step_seconds);

/// Stores the water that leaves a subbasin and releases it by a rule. While the lake model is on,
/// every reservoir is a lake.
class Reservoir {
 public:
  Reservoir(const ReservoirDescription& description, int subbasin_code, const LakeSettings& lakes,
            float step_minutes, RunContext& run);

  /// One step: `abstracted` m³ leave, `inflow` m³/s come in, and the outflow in m³/s is given. An
  /// initial pass gives the outflow without storing or releasing anything.
  double Balance(const ModelDate& date, double inflow, double abstracted);
  void FlushBuffer();

  int number() const { return number_; }
  double volume() const { return volume_; }
  void set_volume(double volume) { volume_ = volume; }

 private:
  /// m³ in a step. Only a lake has those after the first three.
  struct Terms {
    double inflow = 0;
    double outflow = 0;
    double abstracted = 0;
    double groundwater = 0;
    double evaporation = 0;
    double precipitation = 0;
    double change = 0;  // that the last four add up to
    double error = 0;   // what the ponding storage changed by beyond that
  };

  Terms TakeLosses(double abstracted);
  void AppendRecord(const ModelDate& date, const Terms& terms);

  int number_;
  std::string place_;
  double step_seconds_;
  double volume_;         // m³
  double lake_area_ = 0;  // m², before the inflow and outflow of the step
  std::optional<Lake> lake_;
  RecordFile output_;
  RuleTable rule_;
};

}  // namespace zoravi
