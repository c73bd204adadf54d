/*
 * Gives a module its own statistic, storage grid and flux grid for each substance, and takes them
 * back at the end. InitTracers registers the grids under names made of the substance's number and
 * the module's name. FindSnowInputConcentrations finds flux grids again by such names, so both
 * sides build them with FluxGridName.
 */
#include "config/substances/tracer_records.h"

#include <cmath>
#include <utility>

#include "framework/grid/grid_reader.h"
#include "framework/process/process_module.h"

namespace zoravi {
namespace {

std::string FluxGridName(int number, std::string_view source) {
  return fmt::format("concflux_tracer_{}_{}", number, source);
}

ModuleTracerRecord MakeRecord(RunContext& run, const TracerModule& module,
                              const TracerInfo& substance, int number) {
  // Joins the parts without separators: path "out/", name "tri", module "irrigation" and extension
  // "stat" give "out/triirrig.sta".
  const auto file_name = [&](std::string_view extension) {
    return fmt::format("{}{}{}.{}", substance.path, substance.name, module.name.substr(0, 5),
                       extension.substr(0, 3));
  };
  const StatisticHeading heading{
      .title = fmt::format("tracer concentration for tracer {} ({}) ", number, substance.name),
      .submodel = std::string(module.name),
      .decimals = StatisticHeading::kCompact};
  ZonalStatistic statistic({file_name(substance.statistic_extension), substance.statcode}, heading,
                           module.zones->list, run.output_list, run.out);

  run.grids.RequireFreeEntry(kNoFreeGridForModule);
  const std::string file = file_name(substance.grid_extension);
  // The start grid is read from the same file name under which the storage grid is registered
  // below.
  Grid start = module.read_storage
                   ? ReadGrid(file, run.raster, {.fill_holes = true}, module.name, run.out)
                   : run.raster.NewGrid();
  MemoryGrid& storage = run.grids.RegisterGrid(
      fmt::format("concstor_tracer_{}_{}", number, module.name), file, std::move(start));
  MemoryGrid& flux = run.grids.RegisterGrid(FluxGridName(number, module.name), "",
                                            Grid(run.raster.rows(), run.raster.columns()));
  // The record keeps the address of the registered flux grid, so that grid has to stay in the
  // table while the record is in use.
  return {.statistic = std::move(statistic),
          .sums = ZoneSums(module.zones->map),
          .storage = GridOutput(run.OutputContext(module.name), storage, substance.write_code),
          .flux = &flux};
}

}  // namespace

double DecayFactor(double step_minutes, double half_life_days) {
  constexpr double kMeanLifeInHalfLives = 1.442695041111;  // 1 / ln 2
  // Dividing by 60 and -24 turns minutes into negative days. A step of 1440 minutes and a
  // half-life of 1 day give exp(-1 / 1.4427), which is 0.5.
  return std::exp((step_minutes / 60 / -24) / (kMeanLifeInHalfLives * half_life_days));
}

std::vector<ModuleTracerRecord> InitTracers(RunContext& run, const TracerModule& module,
                                            std::span<TracerInfo> substances) {
  std::vector<ModuleTracerRecord> records;
  for (TracerInfo& substance : substances) {
    if (substance.radioactive) {
      // The factor is stored in the shared substance and not in the record, so a call for a module
      // with another step replaces it.
      substance.step_decay_factor = DecayFactor(module.step_minutes, substance.half_life);
    }
    records.push_back(MakeRecord(run, module, substance, static_cast<int>(records.size()) + 1));
  }
  return records;
}

void FreeTracerStatistics(RunContext& run, std::vector<ModuleTracerRecord>& records) {
  for (ModuleTracerRecord& record : records) {
    // The records lead to the grids, so the grids are unregistered before the records are cleared.
    run.grids.UnregisterGrid(record.storage.entry());
    run.grids.UnregisterGrid(*record.flux);
    record.statistic.FlushBuffer();
  }
  records.clear();
}

std::vector<const Grid*> FindSnowInputConcentrations(RunContext& run, std::string_view module,
                                                     int substance_count) {
  std::vector<const Grid*> grids;
  for (int number = 1; number <= substance_count; ++number) {
    // Substance 1 ends up at index 0 of the result.
    grids.push_back(&run.grids.RequireOneOf(
        {FluxGridName(number, "irrigation"), FluxGridName(number, "input"), "!!_no_entry_!!"},
        module));
  }
  return grids;
}

}  // namespace zoravi
