/*
 * Builds one node of the river network with its tributaries, inflows, abstractions and reservoirs,
 * and routes a step through it. Route first joins the water of all channels with the subbasin's
 * own runoff, then takes the abstractions, and last passes the rest through the reservoirs. These
 * steps hand the discharge on through the subbasin's entry in the flow table, whose mean and
 * sub-intervals must agree after each of them. What the abstractions took reaches the last
 * reservoir through supply_.
 */
#include "routing/routing_subbasin.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "framework/base/numbers.h"
#include "routing/channel/wq_table_file.h"
#include "routing/dated_series.h"
#include "routing/descriptions/element_reader.h"

namespace zoravi {
namespace {

constexpr double kAreaTolerance = 0.001;  // km²

/// "10, 20, 30"
std::string CodeList(std::span<const SubbasinId> subbasins) {
  std::string list;
  for (const SubbasinId& id : subbasins) {
    list += fmt::format("{}{}", list.empty() ? "" : ", ", id.code);
  }
  return list;
}

std::string SourceName(const Tributary& tributary) {
  const std::span<const SubbasinId> sources = tributary.sources();
  if (!tributary.IsSummed()) return fmt::format("subbasin {}", sources[0].code);
  // A sum with a single source is named with a 0 as its partner, as in "subbasins 10 and 0". Three
  // sources give "subbasins 10, 20 and 30".
  if (sources.size() == 1) return fmt::format("subbasins {} and 0", sources[0].code);
  return fmt::format("subbasins {} and {}", CodeList(sources.first(sources.size() - 1)),
                     sources.back().code);
}

}  // namespace

RoutingSubbasin::RoutingSubbasin(const RoutingDescription& description,
                                 const NetworkSettings& settings, AreaTable& areas, RunContext& run)
    : id_(description.subbasin),
      place_(description.place),
      scale_{.step_minutes = settings.step_minutes},
      channel_flow_(settings.tables.subintervals) {
  for (const TributaryDescription& tributary : description.tributaries) {
    AtPlace(tributary.place, [&] {
      tributaries.emplace_back(tributary, settings.tables, settings.step_minutes, areas);
    });
  }
  // Needs the tributaries for their shares, and must precede the abstractions, as it sets the area
  // in the scale_ that they are given.
  CheckArea(description, areas, run.out);
  for (const InflowDescription& inflow : description.inflows) {
    AtPlace(inflow.place, [&] {
      inflows.emplace_back(inflow, settings.tables, settings.step_minutes, run.time.start);
    });
  }
  for (const AbstractionDescription& abstraction : description.abstractions) {
    AtPlace(abstraction.place, [&] { abstractions.emplace_back(abstraction, scale_, run); });
  }
  for (const ReservoirDescription& reservoir : description.reservoirs) {
    AtPlace(reservoir.place, [&] {
      reservoirs.emplace_back(reservoir, code(), settings.lakes, settings.step_minutes, run);
    });
  }
  WriteWqTables(static_cast<int>(areas.subbasins.size()), run.out);
}

/// The zone grid has the last word on the area.
void RoutingSubbasin::CheckArea(const RoutingDescription& description, AreaTable& areas,
                                std::ostream& out) {
  AreaTable::Entry& entry = areas.subbasins[index()];
  // Saved before the tributaries are added, because JoinChannels has to weight the subbasin's own
  // runoff by its own share alone.
  own_share_ = entry.share;
  for (const Tributary& tributary : tributaries) entry.share += tributary.area_share();
  entry.divisor = description.divisor;
  weight_ = entry.Weight();

  float area = description.area;
  const float mapped = areas.total_area * entry.share;
  // If the control file gives 120 km² and the grid 125, the latter is used and reported. With a
  // divisor of 2, scale_ then works with 62.5 km². Without a total area the figure of the control
  // file stays.
  if (areas.total_area > 0 && std::abs(double{mapped} - area) > kAreaTolerance) {
    fmt::print(out,
               "Basin {}: area in contr.file: {:g} <-> zone-grid {:g} (adjusted to the latter)\n",
               code(), area, mapped);
    area = mapped;
  }
  if (area <= 0) {
    Refuse(ExitCode::kUnknownSubbasin, place_, fmt::format("{:g} km^2", area), "an area above 0");
  }
  scale_.area = area / description.divisor;
}

/// The files are numbered by subbasin from 1, and the inflows follow the last subbasin.
void RoutingSubbasin::WriteWqTables(int subbasin_count, std::ostream& out) const {
  for (const Tributary& tributary : tributaries) {
    // A summed tributary has one channel and so one file, numbered by its first source: index 0
    // gives wq_table.001. Among 12 subbasins, inflow 2 gets wq_tabZL.014.
    WriteWqTable(fmt::format("wq_table.{:03}", tributary.sources()[0].index + 1),
                 tributary.channel(), SourceName(tributary), code(), out);
  }
  for (const Inflow& inflow : inflows) {
    WriteWqTable(fmt::format("wq_tabZL.{:03}", subbasin_count + inflow.number()), inflow.channel(),
                 fmt::format("inflow {}", inflow.number()), code(), out);
  }
}

void RoutingSubbasin::Start(const FlowTable& flows, const AreaTable& areas,
                            const ObservedDischarge* gauges) {
  for (Tributary& tributary : tributaries) tributary.Start(flows, areas, gauges);
}

int RoutingSubbasin::LongestTravelHours() const {
  float hours = 0;
  const auto consider = [&](const Channel& channel) {
    // The channels of a subbasin run side by side, so the longest time counts, and not the sum.
    // Routing adds up the results along the network.
    hours = std::max(hours, channel.table().rows().front().travel_time);
  };
  for (const Tributary& tributary : tributaries) consider(tributary.channel());
  for (const Inflow& inflow : inflows) consider(inflow.channel());
  return TruncateToInt(hours);
}

void RoutingSubbasin::Route(FlowTable& flows, const ModelDate& date) {
  const auto check = [&] {
    // NaN fails this comparison as well, and so do large negative values. The first check keeps an
    // impossible discharge from reaching the abstractions and reservoirs, and the second one
    // covers what these made of it.
    if (std::abs(flows.mean(index())) < kImpossibleFlow) return;
    Refuse(ExitCode::kUnexpected, place_,
           fmt::format("a discharge of {:g} mm on {}", flows.mean(index()), DateText(date)),
           "areas, inflows, rules and a stored state that give a possible one");
  };
  JoinChannels(flows);
  check();
  Abstract(flows, date);
  PassReservoirs(flows, date);
  check();
}

void RoutingSubbasin::JoinChannels(FlowTable& flows) {
  const std::span<float> outlet = flows.subintervals(index());
  const auto add_channel_flow = [&](double area_ratio) {
    for (std::size_t i = 0; i < outlet.size(); ++i) {
      outlet[i] = static_cast<float>(outlet[i] + channel_flow_[i] * area_ratio);
    }
  };
  // The outlet flow is a mean weighted by area, and the own runoff must be scaled before the
  // channels are added to it. With an own share of 0.1, a tributary of weight 0.4 and a divisor of
  // 1, weight_ is 0.5, and 2 mm of runoff with 3 mm from the channel give 2 * 0.2 + 3 * 0.8 = 2.8
  // mm.
  for (float& flow : outlet) flow *= static_cast<float>(own_share_ / weight_);
  for (Tributary& tributary : tributaries) {
    // All channels write to the same channel_flow_, so each result has to be added before the next
    // one is routed.
    tributary.Route(flows, channel_flow_);
    add_channel_flow(tributary.weight() / weight_);
  }
  for (Inflow& inflow : inflows) {
    inflow.Route(channel_flow_);
    add_channel_flow(double{inflow.channel().scale().area} / scale_.area);
  }
  // Until here the mean still held the subbasin's own runoff.
  flows.mean(index()) =
      std::accumulate(outlet.begin(), outlet.end(), 0.0F) / static_cast<float>(outlet.size());
}

/// With reservoirs the abstractions draw on the content of the last one, and leave the river alone.
void RoutingSubbasin::Abstract(FlowTable& flows, const ModelDate& date) {
  // A reservoir's content is expressed as the flow that would empty it within one step: 86,400 m³
  // in a day are 1 m³/s, or 1 mm on 86.4 km². Supply_ is set anew each time, so nothing taken
  // carries over from the step before.
  supply_ = {.available = reservoirs.empty()
                              ? flows.mean(index())
                              : scale_.ToMm(reservoirs.back().volume() / scale_.step_seconds())};
  for (Abstraction& abstraction : abstractions) {
    const float amount = abstraction.Take(supply_, flows, date);
    if (!reservoirs.empty()) continue;
    flows.mean(index()) -= amount;
    // The amount is a rate per step like the sub-intervals, so subtracting it from each of them
    // keeps their average equal to the mean.
    for (float& flow : flows.subintervals(index())) flow -= amount;
  }
}

void RoutingSubbasin::PassReservoirs(FlowTable& flows, const ModelDate& date) {
  for (Reservoir& reservoir : reservoirs) {
    // Only the last reservoir pays for the abstractions, as it was its content that Abstract
    // offered. In the initial passes nothing is charged to it.
    const bool is_tapped = &reservoir == &reservoirs.back() && !IsInitialPass(date);
    const double abstracted = is_tapped ? scale_.ToFlow(supply_.taken) * scale_.step_seconds() : 0;
    const double outflow = reservoir.Balance(date, scale_.ToFlow(flows.mean(index())), abstracted);
    // The outflow becomes the inflow of the next reservoir, or the discharge at the outlet after
    // the last one. It is spread evenly, so any variation within the step ends at a reservoir.
    flows.SetSteady(index(), scale_.ToMm(outflow));
  }
}

void RoutingSubbasin::FlushElements() {
  for (Abstraction& abstraction : abstractions) abstraction.FlushBuffer();
  for (Reservoir& reservoir : reservoirs) reservoir.FlushBuffer();
}

// Only prints the closing messages and releases nothing itself.
void RoutingSubbasin::ReportRelease(std::ostream& out) const {
  fmt::print(out, " free memory TG {}\n", code());
  for (std::size_t k = 0; k < tributaries.size(); ++k) {
    fmt::print(out, ", OL {} (Subb. {})", k + 1, CodeList(tributaries[k].sources()));
  }
  for (std::size_t k = 0; k < inflows.size(); ++k) out << ",(only ZL's) ";
  // Two abstractions numbered 1 and 2 appear as "--> ALs... 1, 2,", while a kind without elements
  // prints nothing.
  const auto list = [&](std::string_view kind, const auto& elements, std::string_view end) {
    if (!elements.empty()) fmt::print(out, "\n --> {}s...", kind);
    for (const auto& element : elements) fmt::print(out, " {}{}", element.number(), end);
  };
  list("ZL", inflows, ",");
  list("AL", abstractions, ",");
  list("SP", reservoirs, " \n");
  out << " Rest... ok\n";
}

}  // namespace zoravi
