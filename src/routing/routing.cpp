/*
 * Builds the river network from the control file and routes the runoff through it step by step.
 * The subbasins of the network meet only in the shared flow table: it starts each step with the
 * runoff, and routing a subbasin replaces its entry by the discharge at its outlet, which those
 * downstream then take in. The network therefore has to be worked through in its stored order.
 * Afterwards the table is compared with the observations and recorded.
 */
#include "routing/routing.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>

#include "framework/base/numbers.h"
#include "routing/descriptions/description_parser.h"
#include "routing/stored_state.h"
#include "routing/transfers.h"

namespace zoravi {
namespace {

constexpr int kFeedObservedDischarge = 2;  // as the switch

const SubbasinRunoff* RequireRunoff(const SubbasinRunoff* runoff) {
  if (runoff != nullptr) return runoff;
  Fail(ExitCode::kNoRunoffToRoute,
       "No valid discharges for discharge routing!\n"
       "You have to run the model including at least precipitation interpolation and soil model\n"
       "if discharges are wished.\n");
}

std::string TitleOf(DischargeUnit unit) {
  if (unit == DischargeUnit::kMillimetres) return "routed discharge [mm per subbasin] ";
  if (unit == DischargeUnit::kCubicMetresPerSecond) return "routed discharge [ m3 per sec ] ";
  return "routed discharge (unknown measure)";
}

/// The switches 2 and 4 restore only the soil.
bool RestoresRouting(const StorageFile& storage) {
  return storage.read_switch != 0 && storage.read_switch != 2 && storage.read_switch != 4;
}

}  // namespace

Routing::Routing(RunContext& run, ModuleSection& section, const ZoneList& subbasins,
                 const SubbasinRunoff* runoff, StorageFile storage)
    : ProcessModule(run, section, "abfluss"),
      subbasins_(subbasins),
      storage_(std::move(storage)),
      settings_(ReadRoutingSettings(section.reader, subbasins_)),
      flows_(subbasin_count(), settings_.tables.subintervals),
      recorded_(subbasin_count()),
      exchange_(subbasin_count()) {
  // The order of these calls matters. The network fills the areas that the statistic needs, the
  // observations must be open before StartNetwork can pass them on, and a stored state comes last
  // so that it replaces what the initial routing left in the channels.
  BuildNetwork(section.reader);
  OpenStatistic();
  observed_ = ObservedDischarge::Open(settings_, run.time.start, run.out);
  runoff_ = RequireRunoff(runoff);
  StartNetwork();
  if (lakes_.read_grids == 0) RouteInitialDischarges();
  if (RestoresRouting(storage_)) ReadRoutingState(storage_.path, network_, subbasin_count());
}

void Routing::BuildNetwork(const SectionReader& section) {
  DescriptionParser parser(section, run().control.path(), subbasins_);
  parser.PrintCounts(run().out);
  lakes_ = ReadRoutingLakeSettings(run(), name());

  areas_.total_area = static_cast<float>(subbasins_.total_area);
  for (const ZoneRecord& subbasin : subbasins_.records) {
    // At first each entry holds only the subbasin's own share. The constructor of a
    // RoutingSubbasin adds the shares of its tributaries: an own share of 0.3 with a tributary of
    // 0.2 becomes 0.5. A subbasin must therefore be built after those that drain into it.
    areas_.subbasins.push_back({.share = static_cast<float>(subbasin.share)});
  }
  const NetworkSettings settings{settings_.tables, lakes_, step_minutes()};
  for (const RoutingDescription& description : parser.Parse(run().out)) {
    network_.emplace_back(description, settings, areas_, run());
  }
}

void Routing::OpenStatistic() {
  unit_ = ReadDischargeUnit(run().control, name());
  // The statistic gets a copy whose shares cover the whole catchment above each outlet, since
  // subbasins_ itself must keep the own shares.
  ZoneList catchments = subbasins_;
  for (int subbasin = 0; subbasin < subbasin_count(); ++subbasin) {
    catchments.records[subbasin].share = areas_.subbasins[subbasin].share;
  }
  statistic_.emplace(settings_.statistic, StatisticHeading{TitleOf(unit_), name(), 5}, catchments,
                     run().output_list, run().out);
}

void Routing::StartNetwork() {
  run().out << "checking connection of internal inflows and abstractions\n";
  ConnectTransfers(network_);
  // Start is given the flows, so they must already hold the runoff.
  TakeRunoff();
  const bool feeds_observed = switch_value() == kFeedObservedDischarge && observed_;
  for (RoutingSubbasin& subbasin : network_) {
    subbasin.Start(flows_, areas_, feeds_observed ? &*observed_ : nullptr);
  }
}

/// As often as the slowest water needs to pass all subbasins.
void Routing::RouteInitialDischarges() {
  double hours = 0;
  for (const RoutingSubbasin& subbasin : network_) hours += subbasin.LongestTravelHours();
  // With 30 hours in all and steps of 1440 minutes, 30 * 60 / 1440 = 1.25 gives 2 passes. Even a
  // network without travel time is routed once.
  const int passes = std::max(1, TruncateToInt(std::ceil(hours * 60 / step_minutes())));

  fmt::print(run().out, "routing the initialization discharges ({} times)\n", passes);
  for (int pass = 0; pass < passes; ++pass) {
    for (RoutingSubbasin& subbasin : network_) subbasin.Route(flows_, kInitialPass);
    // Routing has overwritten the runoff with discharges, and without this reset the next pass
    // would route those again.
    TakeRunoff();
    run().out << '.';
  }
  run().out << '\n';
}

void Routing::SetRiverflowTable(RiverflowTable table) {
  riverflow_ = table;
  if (table.empty()) return;
  // Filled at once, so that the other model finds flows before the first step that follows.
  for (int k = 0; k < std::ssize(network_); ++k) {
    UpdateRiverflowTable(table, network_[k], k + 1, flows_);
  }
}

void Routing::RunTimeStep(const ModelDate& date) {
  ReportProgress(date);
  if (observed_) observed_->BeginStep();
  TakeRunoff();
  for (RoutingSubbasin& subbasin : network_) {
    for (Inflow& inflow : subbasin.inflows) inflow.ReadStep(date);
  }
  for (int k = 0; k < std::ssize(network_); ++k) {
    // Withdrawals have to come off before Route, which takes in the flows of the sources. The
    // update after it clears them for the next step.
    if (!riverflow_.empty()) TakeWithdrawals(riverflow_, network_[k], flows_);
    network_[k].Route(flows_, date);
    if (!riverflow_.empty()) UpdateRiverflowTable(riverflow_, network_[k], k + 1, flows_);
  }
  if (observed_) observed_->Compare(flows_.means());
  RecordDischarges(date);
}

void Routing::TakeRunoff() {
  for (int subbasin = 0; subbasin < subbasin_count(); ++subbasin) {
    flows_.SetSteady(subbasin, runoff_->runoff[subbasin]);
  }
}

void Routing::RecordDischarges(const ModelDate& date) {
  for (int subbasin = 0; subbasin < subbasin_count(); ++subbasin) {
    double discharge = flows_.mean(subbasin);
    if (unit_ == DischargeUnit::kCubicMetresPerSecond) {
      // The depth refers to the catchment divided by its divisor. With 400 km² in total, a share
      // of 0.5 and a divisor of 2, the area is 100 km², and 10 mm in a step of 1440 minutes are
      // about 11.6 m³/s.
      const double area = areas_.total_area * areas_.subbasins[subbasin].Weight();
      discharge = MmToFlow(discharge, area, step_minutes());
    }
    recorded_[subbasin] = discharge;
  }
  statistic_->CloseStep(date, recorded_);
}

void Routing::FlushBuffers() {
  statistic_->FlushBuffer();
  for (RoutingSubbasin& subbasin : network_) subbasin.FlushElements();
}

void Routing::WriteStorageFile() const {
  WriteRoutingState(storage_.path, network_, subbasin_count());
}

void Routing::Finish() {
  // Flushed first, so that the buffered discharges stand in the statistic before the goodness of
  // fit that ends it.
  FlushBuffers();
  if (observed_) observed_->WriteFit(*statistic_);
  for (const RoutingSubbasin& subbasin : network_) subbasin.ReportRelease(run().out);
}

}  // namespace zoravi
