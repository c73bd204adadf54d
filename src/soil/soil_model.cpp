/*
 * Runs the soil model from its set-up through the time steps to the storage file at the end. The
 * constructor reads the settings, starts the stores and checks the cells, in an order in which
 * later stages use the results of earlier ones. In a step the cells are balanced row by row, after
 * the infiltration if there is one. EndStep then balances the saturated zone of each subbasin from
 * the means of its cells and passes the deficits back to the cells. The subbasins, the grids and
 * the runoff vector carry the state between these methods.
 */
#include "soil/soil_model.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>

#include "framework/base/date.h"
#include "framework/process/storage_reader.h"
#include "soil/start_state.h"
#include "soil/stored_state.h"
#include "soil/subbasins.h"

namespace zoravi {

std::unique_ptr<SoilModel> SoilModel::Build(
    RunContext& run, const ParameterTables& tables,
    std::optional<InfiltrationWithoutSoilModel>& infiltration_without_soil) {
  const ModuleSection section = OpenModuleSection(run, kSection);
  std::unique_ptr<SoilModel> soil = BuildIfActive<SoilModel>(run, section, tables);
  const auto settings = Infiltration::ReadSettings(run, section);
  // An infiltration without a soil model has no SoilModel to own it, so it is built into the
  // caller's optional, after the grid it needs has been asked for.
  if (settings && !soil) {
    run.grids.RequireGrid("fillable_porosity", section.reader.owner());
    infiltration_without_soil.emplace(run, *settings, section.reader.owner());
  } else if (settings) {
    // Added once the constructor is through, so the infiltration meets a conductivity in mm per
    // step and lakes that are set up.
    soil->infiltration_.emplace(run, *settings,
                                Infiltration::Parts{.module = soil->name(),
                                                    .subbasins = soil->zoning_,
                                                    .inputs = soil->inputs_,
                                                    .grids = soil->grids_});
  }
  return soil;
}

// `settings_`, `subbasins_` and `storage_file_` take their lines from one reader, so they must be
// initialized in the order of the lines. `grids_` has to follow them, because AddGrids asks for
// the read switch and for the parameters of the subbasins.
SoilModel::SoilModel(RunContext& run, ModuleSection& section, const ParameterTables& tables)
    : ProcessModule(run, section, "bodenmod"),
      settings_(ReadSoilSettings(section.reader)),
      zoning_(BuildSubbasins(run, name())),
      inputs_(run, tables, name()),
      flow_times_(run, zoning_, step_minutes()),
      statistics_(settings_, zoning_, run, name()),
      subbasins_(ReadSubbasins(section.reader)),
      storage_file_(ReadStorageSettings(section.reader)),
      grids_(AddGrids()),
      runoff_{zoning_.list, std::vector<float>(subbasins_.size())},
      old_deficits_(subbasins_.size()) {
  inputs_.ConvertConductivity(step_minutes());
  ConvertTopography(inputs_, zoning_, step_minutes(), subbasins_);
  inputs_.SetUpLakes(run, name());
  StartSubbasins(inputs_, zoning_, grids_, subbasins_, storage_file_.read_switch == 1);
  // Has to follow SetUpLakes, since IsCovered accepts the lake cells of a glacier subbasin.
  CheckGlacierSubbasins();
  inputs_.CheckOpenCells();
  for (int index = 0; index < zoning_.list.size(); ++index) {
    // Gives the runoff vector a value before the first step and refuses one that is not finite.
    // Glacier subbasins get a value here too, though EndStep leaves theirs alone.
    SetRunoff(index, subbasins_[index].baseflow + subbasins_[index].interflow, run.time.start);
  }
  // Any switch but 0 reads the state of the subbasins from the file, while the stored grids are
  // taken for 1 alone, in StartGrid.
  if (storage_file_.read_switch != 0) {
    const std::string& path = storage_file_.path;
    const std::string text = ReadStorageText(path);
    ReadSoilSection(text, path, zoning_.list, subbasins_, flow_times_);
    if (settings_.has_delayed_baseflow) ReadDelayedBaseflow(text);
  }
  // Comes last, so that the cells are built from inputs, grids and flow times that are already
  // converted and started.
  cells_.emplace(SoilCells::Parts{zoning_, inputs_, grids_, flow_times_, statistics_});
}

/// A file of an earlier release, or of a run with another method, has no delayed baseflow: the
/// store then starts from its table row.
void SoilModel::ReadDelayedBaseflow(std::string_view text) {
  const std::string& path = storage_file_.path;
  if (!ReadDelayedBaseflowSection(text, path, zoning_.list, subbasins_)) {
    fmt::print(run().out,
               "no section [delayed_baseflow] in {}: the delayed baseflow starts from QBBini\n",
               path);
  }
}

/// The snow model gives a glacier subbasin its runoff, so the soil model's runoff of any other cell
/// in it would be lost. A lake cell passes its water to the lake.
void SoilModel::CheckGlacierSubbasins() const {
  // Fetched for its file name, so that the message points to the zone grid in which the cell has
  // its code.
  const MemoryGrid& codes = run().grids.RequireEntry("zonegrid_soilmodel", name());
  ForEachSubbasinCell(raster(), zoning_, [&](Cell cell, int index) {
    if (!subbasins_[index].is_glacier || inputs_.IsCovered(cell)) return;
    Refuse(ExitCode::kBadGlacierZone, PlaceOf(codes.file, cell),
           fmt::format("the glacier subbasin {} on a cell without ice, firn or lake",
                       zoning_.list[index].code),
           "ice or firn in the grid ice_firn on every cell of a glacier subbasin");
  });
}

std::vector<SoilSubbasin> SoilModel::ReadSubbasins(SectionReader& section) const {
  std::vector<SoilSubbasin> subbasins;
  for (SoilParameters& parameters :
       ReadSoilParameters(section, zoning_.list, step_minutes(), run().control.path())) {
    // The table has these values whatever the method. Zeros keep water from leaking into a delayed
    // store that the run does not have.
    if (!settings_.has_delayed_baseflow) parameters.leakage = parameters.start_delayed_baseflow = 0;
    subbasins.push_back({.parameters = parameters});
  }
  return subbasins;
}

Grid SoilModel::StartGrid(const GridOutputSettings& output, const StartValue& start_value) const {
  Grid start = StoredGridIf(storage_file_.read_switch == 1, output);
  // The grid is empty when no stored one was asked for. Cells outside all subbasins then keep the
  // value of a new grid, as they have no parameters to start from.
  if (start.empty()) {
    start = raster().NewGrid();
    ForEachSubbasinCell(raster(), zoning_, [&](Cell cell, int index) {
      start[cell] = start_value(cell, subbasins_[index].parameters);
    });
  }
  return start;
}

SoilGrids SoilModel::AddGrids() const {
  const auto add = [&](std::string grid, const GridOutputSettings& output, Grid start = {}) {
    return AddResult({.name = std::move(grid), .settings = {output}, .start = std::move(start)});
  };
  const auto add_store = [&](std::string grid, const GridOutputSettings& output,
                             const StartValue& start_value) {
    // The stores carry water over from step to step and so need a start; the three flow grids are
    // added without one.
    return add(std::move(grid), output, StartGrid(output, start_value));
  };
  const auto zero = [](Cell, const SoilParameters&) { return 0.F; };
  const auto one = [](Cell, const SoilParameters&) { return 1.F; };
  const auto interflow = [](Cell, const SoilParameters& given) {
    return given.start_interflow_store;
  };
  // A share of 0.2 on a cell with 150 mm starts at 30 mm; a negative capacity counts as 0, so it
  // cannot give a negative deficit.
  const auto deficit = [&](Cell cell, const SoilParameters& given) {
    // Lakes and glaciers need not have an available soil moisture.
    return given.start_deficit_share * std::max(inputs_.root_capacity.data[cell], 0.F);
  };

  run().grids.RequireFreeEntry(kNoFreeGridForModule);
  const SoilSettings::Grids& files = settings_.grids;
  // `old_root_filling` starts from a clone, so that later changes to the root filling do not reach
  // it.
  return {
      .deficit = add_store("saturation_deficite", files.deficit, deficit),
      .unsaturated_store = add_store("unsaturated_zone_storage", files.unsaturated_store, zero),
      .interflow_store = add_store("interflow_itorage", files.interflow_store, interflow),
      .inactive_filling = add_store("inaktive_soil_moisture", files.inactive_filling, one),
      .inactive_capacity = add_store("inaktive_field_capacity", files.inactive_capacity, zero),
      .wetted_share = add_store("saturated_soil_partition", files.wetted_share, zero),
      .old_root_filling = add("soil_storage_old", {"$$sbold_grid$$"}, inputs_.root_filling.Clone()),
      .direct_runoff = add("directflow", files.direct_runoff),
      .interflow = add("interflow", files.interflow),
      .peak_flow = add("peakflow", files.peak_flow)};
}

void SoilModel::RunTimeStep(const ModelDate& date) {
  // The infiltration must stand first, because the balance of a row reads the excess it leaves.
  RunInOneWalk(raster(), {InfiltrationStep(date), BalanceStep(date)});
}

StepPart SoilModel::InfiltrationStep(const ModelDate& date) {
  return infiltration_ ? infiltration_->Step(date) : StepPart{};
}

StepPart SoilModel::BalanceStep(const ModelDate& date) {
  // The parts keep a reference to the caller's date, which therefore has to live until the walk
  // has ended.
  return {.begin = [this, &date] { ReportProgress(date); },
          .row =
              [this](int row) {
                // Null tells the cells that no infiltration has worked on the row.
                cells_->BalanceRow(row, subbasins_,
                                   infiltration_ ? &infiltration_->excess() : nullptr);
              },
          .end = [this, &date] { EndStep(date); }};
}

void SoilModel::EndStep(const ModelDate& date) {
  const std::span<const CellMeans> means = cells_->TakeMeans();
  for (int index = 0; index < zoning_.list.size(); ++index) {
    SoilSubbasin& subbasin = subbasins_[index];
    // Saved before BalanceSubbasin changes the mean, because SettleDeficits needs the deficit from
    // before the step beside the new one.
    old_deficits_[index] = subbasin.mean_deficit;
    BalanceSubbasin(subbasin, means[index], step_minutes());
    // The snow model fills the entry of a glacier subbasin, and writing here would overwrite its
    // runoff.
    if (!subbasin.is_glacier) SetRunoff(index, subbasin.Runoff(), date);
  }
  // Needs all subbasins balanced, and comes before the grids are recorded so that these hold the
  // settled deficits.
  cells_->SettleDeficits(subbasins_, old_deficits_);
  statistics_.Record(date, subbasins_, runoff_.runoff);
  grids_.Record(date);
}

/// The baseflow grows exponentially as the deficit falls, so parameters that are far out of range
/// end in numbers that no float holds.
void SoilModel::SetRunoff(int subbasin, float runoff, const ModelDate& date) {
  const float deficit = subbasins_[subbasin].mean_deficit;
  // The deficit is tested too, since an infinite one can go with a finite runoff: the exponential
  // then gives a baseflow of 0.
  if (!std::isfinite(runoff) || !std::isfinite(deficit)) {
    Refuse(ExitCode::kBadSoilParameter,
           fmt::format("{}, section [{}], subbasin {}, {}", run().control.path(), name(),
                       zoning_.list[subbasin].code, DateHourText(date)),
           fmt::format("a runoff of {} mm at a mean deficit of {} mm", runoff, deficit),
           "parameters and grids that keep both finite");
  }
  runoff_.runoff[subbasin] = runoff;
}

void SoilModel::FlushBuffers() {
  if (infiltration_) infiltration_->FlushBuffers();
  statistics_.FlushBuffers();
}

void SoilModel::WritePeakFlow() {
  if (switch_value() > 0) grids_.peak_flow.Record(run().time.end);
}

void SoilModel::WriteStorageFile(std::string_view more) const {
  if (switch_value() <= 0) return;
  std::string behind(more);
  // Without method 2 the section is left out, and a later run with method 2 that reads the file
  // starts its delayed baseflow from QBBini.
  if (settings_.has_delayed_baseflow) behind += DelayedBaseflowSection(zoning_.list, subbasins_);
  WriteSoilSection(storage_file_.path, zoning_.list, subbasins_, flow_times_, behind);
}

}  // namespace zoravi
