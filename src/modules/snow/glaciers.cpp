/*
 * Sends the melt water of glacier zones through three linear storages for each subbasin, one each
 * for ice, firn and snow, and records melt and runoff. During a step, SumRow gathers finished rows
 * into zone sums; EndStep then turns their means into outflow and passes it to the soil model's
 * runoff if a target is set. Whether a zone takes part is decided once, at construction, and kept
 * as a filled or empty entry in the list of subbasins. The storages carry their outflow from step
 * to step, and as text from one run to the next.
 */
#include "modules/snow/glaciers.h"

#include <fmt/ostream.h>

#include "framework/process/storage_reader.h"

namespace zoravi {
namespace {

// The section follows the soil model's, which the soil model writes last and which a later run
// reads first.
constexpr std::string_view kStoredSection = "glacier_storages";
constexpr std::string_view kSoilSection = "soil_model";

}  // namespace

Glaciers::Glaciers(RunContext& run, const std::string& module, const GlacierInputs& inputs,
                   const Grid& snow_outflow)
    : run_(run),
      inputs_(inputs),
      snow_outflow_(snow_outflow),
      firn_melt_(run, module,
                 {.name = "melt_from_firn",
                  .settings = inputs.settings.firn_melt,
                  .heading = {"glacier_melt_from_firn_areas__", module, 4}}),
      ice_melt_(run, module,
                {.name = "melt_from_ice",
                 .settings = inputs.settings.ice_melt,
                 .heading = {"glacier_melt_from_ice_areas__", module, 4}}),
      inflow_{ZoneSums(run.zones.map), ZoneSums(run.zones.map), ZoneSums(run.zones.map)},
      runoff_statistic_(inputs.settings.runoff, {"glacier_melt_total(firn+ice)__", module, 4},
                        run.zones.list, run.output_list, run.out),
      subbasins_(run.zones.list.size()),
      runoff_(run.zones.list.size()) {
  FindSubbasins();
}

// The first cell of a span speaks for its whole zone, since a subbasin is glacier in all its cells
// or in none. Zones without glacier keep an empty entry, which the other methods skip.
void Glaciers::FindSubbasins() {
  const BySurface<float>& recession = inputs_.settings.recession;
  const BySurface<float>& outflow = inputs_.settings.initial_outflow;
  const Subbasin start{.storages = {.ice = {recession.ice, outflow.ice},
                                    .firn = {recession.firn, outflow.firn},
                                    .snow = {recession.snow, outflow.snow}}};
  for (int row = 1; row <= run_.raster.rows(); ++row) {
    for (const ZoneSpan& span : run_.zones.map.spans(row)) {
      // A zone with several spans is set again at each of them, so this must come before any
      // routing, reading of stored outflows or setting of target indices, all of which it would
      // wipe out.
      if (Covers({row, span.first})) subbasins_[span.zone] = start;
    }
  }
}

void Glaciers::SetRunoffTarget(SubbasinRunoff& target) {
  for (int zone = 0; zone < run_.zones.list.size(); ++zone) {
    if (!subbasins_[zone]) continue;
    const int code = run_.zones.list[zone].code;
    const std::optional<int> index = target.subbasins.IndexOf(code);
    if (!index) {
      Refuse(ExitCode::kBadGlacierZone, run_.raster.zone_file(),
             fmt::format("the glacier subbasin {}", code),
             "a subbasin that the grid zonegrid_soilmodel holds too");
    }
    // Looked up once here, so that routing needs no search by code in each step. The order of the
    // target's subbasins must therefore stay as it is.
    subbasins_[zone]->target_index = *index;
  }
  // Only the address is kept: the target has to live for as long as steps are routed.
  target_ = &target;
}

// The melt of the row's glacier cells and its snow outflow must already be in the grids, as they
// are read here.
void Glaciers::SumRow(int row) {
  firn_melt_.SumRow(row);
  ice_melt_.SumRow(row);
  inflow_.ice.SumRow(row, ice_melt_[row]);
  inflow_.firn.SumRow(row, firn_melt_[row]);
  inflow_.snow.SumRow(row, snow_outflow_[row]);
}

// Routing comes first, because it fills the runoff that the statistic takes at the end.
void Glaciers::EndStep(const ModelDate& date) {
  RouteToOutlets();
  firn_melt_.Record(date);
  ice_melt_.Record(date);
  runoff_statistic_.CloseStep(date, runoff_);
}

void Glaciers::RouteToOutlets() {
  const std::span<const ZoneTotal> ice = inflow_.ice.Collect();
  const std::span<const ZoneTotal> firn = inflow_.firn.Collect();
  const std::span<const ZoneTotal> snow = inflow_.snow.Collect();
  for (int zone = 0; zone < run_.zones.list.size(); ++zone) {
    if (!subbasins_[zone]) continue;
    BySurface<LinearStorage>& storages = subbasins_[zone]->storages;
    // Each call moves a storage on by one step, so it may run only once in a step. With a
    // recession of 10 steps, exp(-0.1) = 0.905 of the old outflow is kept: from 2 mm and an inflow
    // of 5 mm follow 0.905 * 2 + 0.095 * 5 = 2.29 mm.
    runoff_[zone] = storages.ice.Route(static_cast<float>(ice[zone].Mean())) +
                    storages.firn.Route(static_cast<float>(firn[zone].Mean())) +
                    storages.snow.Route(static_cast<float>(snow[zone].Mean()));
    if (target_ != nullptr) target_->runoff[subbasins_[zone]->target_index] = runoff_[zone];
  }
}

void Glaciers::FlushBuffers() {
  firn_melt_.FlushBuffer();
  ice_melt_.FlushBuffer();
  runoff_statistic_.FlushBuffer();
}

// Nine digits give every float back as it was.
std::string Glaciers::StoredSection() const {
  std::string body;
  int count = 0;
  for (int zone = 0; zone < run_.zones.list.size(); ++zone) {
    if (!subbasins_[zone]) continue;
    const BySurface<LinearStorage>& storages = subbasins_[zone]->storages;
    // The outflow is all the state that a storage has; its recession comes from the settings of
    // each run.
    body += fmt::format("{} {:.9g} {:.9g} {:.9g} (code, Qice, Qfirn, Qsnow)\n",
                        run_.zones.list[zone].code, double{storages.ice.outflow()},
                        double{storages.firn.outflow()}, double{storages.snow.outflow()});
    ++count;
  }
  return fmt::format("[{}]\n{} (number of glacier subbasins)\n{}\n", kStoredSection, count, body);
}

void Glaciers::ReadStoredSection(std::string_view text, const std::string& path) {
  StorageReader file(text, path, kSoilSection);
  if (!file.FindSectionBehindSoil(kStoredSection)) {
    fmt::print(run_.out,
               "no section [{}] in {}: the glaciers start from the outflows of [ice_firn]\n",
               kStoredSection, path);
    return;
  }
  const auto is_glacier = [](const std::optional<Subbasin>& subbasin) {
    return subbasin.has_value();
  };
  const int count = static_cast<int>(std::ranges::count_if(subbasins_, is_glacier));
  file.CheckStoredCount(count, "number of glacier subbasins");
  file.RestOfLine();
  for (int zone = 0; zone < run_.zones.list.size(); ++zone) {
    if (!subbasins_[zone]) continue;
    // The lines stand in the order of the zones, so the code shows whether a line belongs to this
    // one: an equal count alone would let the subbasins 3 and 7 pass for 3 and 8.
    file.CheckStoredCount(run_.zones.list[zone].code, "glacier subbasin code");
    BySurface<LinearStorage>& storages = subbasins_[zone]->storages;
    storages.ice.set_outflow(file.Require(file.Float(), "Qice"));
    storages.firn.set_outflow(file.Require(file.Float(), "Qfirn"));
    storages.snow.set_outflow(file.Require(file.Float(), "Qsnow"));
    file.RestOfLine();
  }
}

}  // namespace zoravi
