#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/output/routing_statistic.h"
#include "framework/process/process_module.h"
#include "framework/process/subbasin_runoff.h"
#include "routing/observed_discharge.h"
#include "routing/riverflow_table.h"
#include "routing/routing_settings.h"
#include "routing/routing_subbasin.h"
#include "routing/subbasin_links.h"

namespace zoravi {

/// Carries the runoff of the subbasins down the river network, outlet by outlet in the order of the
/// control file. With the switch 2, a gauged tributary passes on its observed discharge.
class Routing : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "routing_model";

  /// Builds the network of `subbasins`, those of the soil model, and fills it with the initial
  /// runoff, or from `storage`. `runoff` is null when the soil model gives none, which ends the run
  /// once the network and its files are made.
  Routing(RunContext& run, ModuleSection& section, const ZoneList& subbasins,
          const SubbasinRunoff* runoff, StorageFile storage);

  void RunTimeStep(const ModelDate& date);
  void FlushBuffers();
  /// Creates the storage content file, to which the soil model then appends.
  void WriteStorageFile() const;
  /// Ends the discharge statistics with the goodness of fit.
  void Finish();

  /// mm per step by subbasin, as routed in the last step.
  std::span<const float> discharges() const { return flows_.means(); }
  std::span<const RoutingSubbasin> network() const { return network_; }
  const AreaTable& areas() const { return areas_; }
  SubbasinExchange& exchange() { return exchange_; }
  void set_discharge_unit(DischargeUnit unit) { unit_ = unit; }
  /// `table` must outlive the module; an empty one stands for none.
  void SetRiverflowTable(RiverflowTable table);

 private:
  void BuildNetwork(const SectionReader& section);
  void OpenStatistic();
  void StartNetwork();
  void RouteInitialDischarges();
  void TakeRunoff();
  void RecordDischarges(const ModelDate& date);
  int subbasin_count() const { return subbasins_.size(); }

  const ZoneList& subbasins_;
  const SubbasinRunoff* runoff_ = nullptr;  // set once the network is built
  StorageFile storage_;
  RoutingSettings settings_;
  LakeSettings lakes_;
  DischargeUnit unit_ = DischargeUnit::kMillimetres;

  AreaTable areas_;
  FlowTable flows_;
  std::vector<RoutingSubbasin> network_;  // in routing order
  std::optional<ObservedDischarge> observed_;
  std::optional<RoutingStatistic> statistic_;
  std::vector<double> recorded_;  // by subbasin, in unit_

  RiverflowTable riverflow_;
  SubbasinExchange exchange_;
};

}  // namespace zoravi
