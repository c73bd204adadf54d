/*
 * Splits the water on each cell outside the glaciers into infiltration and excess, and marks the
 * cells whose surface ends the step saturated. Step supplies the callbacks of a walk, and
 * InfiltrateRow goes through the stretches of a row down to single cells. The split is made in
 * place: the infiltration replaces the soil model's input water, and the saturation grid carries
 * its mark into the next step. A cell must therefore be split once per step, before the soil
 * balance reads its water.
 */
#include "soil/infiltration.h"

#include <fmt/ostream.h>

#include "framework/base/log.h"
#include "framework/base/vectorised.h"
#include "soil/green_ampt.h"

namespace zoravi {
namespace {

/// The surface of the cells of a row, by column.
struct SurfaceRow {
  const float* suction;
  // Holds all the water of the cell before the split, and only the infiltrating part after it.
  float* water;
  float* fillable_porosity;
  float* excess;
  float* at_capacity;
};

void InfiltrateCell(int column, const SoilRow& soil, const SurfaceRow& row, float macropores) {
  const SoilColumn ground = soil.ColumnAt(column);
  // The stores are read as the last soil step left them, and are not written back here.
  const float porosity = FillablePorosity(soil.StoresAt(column), ground);
  // With 15 mm of water, conductivity 2, suction 100, porosity 0.2 and the mark set, the pull is
  // 20 and the capacity 1 + sqrt(1 + 80) = 10 mm. Of the 5 mm refused, macropores with a share of
  // 0.2 take 1, so 11 mm infiltrate and 4 are excess. The water and the mark must be read here,
  // before the lines below overwrite them.
  const SurfaceSplit split = Infiltrate(row.water[column], ground.conductivity, row.suction[column],
                                        porosity, row.at_capacity[column] == 1, macropores);
  row.fillable_porosity[column] = porosity;
  row.water[column] = split.infiltration;
  row.excess[column] = split.excess;
  row.at_capacity[column] = split.at_capacity;
}

// `macropores` comes by value: behind a reference, a store to a float grid might change it, and it
// would have to be loaded again for each cell.
ZORAVI_VECTORISED void InfiltrateCells(int row, RowExtent span, SoilRow soil, SurfaceRow surface,
                                       float macropores) {
  ForEachIndependentCell(
      row, span, [&](Cell cell) { InfiltrateCell(cell.column, soil, surface, macropores); });
}

Result AddGrid(RunContext& run, std::string_view module, ResultDescription description) {
  run.grids.RequireFreeEntry(kNoFreeGridForModule);
  return {run, module, std::move(description)};
}

/// Its statistic has the zones of `subbasins`; those of the zone grid when null.
Result AddExcess(RunContext& run, const InfiltrationSettings& settings, std::string_view module,
                 const Zoning* subbasins) {
  return AddGrid(run, module,
                 {.name = "infiltration_excess",
                  .settings = settings.excess,
                  .heading = {"Infiltrationueberschuss in mm je Zone  ",
                              std::string(Infiltration::kSection), 5},
                  .zones = subbasins});
}

Result AddAtCapacity(RunContext& run, const InfiltrationSettings& settings,
                     std::string_view module) {
  // No zones or heading are given, as InfiltrateRow sums up only the excess.
  return AddGrid(run, module,
                 {.name = "infiltration_saturation", .settings = {settings.at_capacity}});
}

/// A negative suction can leave the capacity of the soil without a value, so the soils of the cells
/// that infiltrate need one of 0 or more. Soils that no such cell has may hold any.
void CheckSuction(const SoilInputs& inputs, const Grid& suction, const ControlFile& control) {
  ForEachValidCell(inputs.raster, [&](Cell cell) {
    // Written so that a NaN suction is refused too, since it fails the comparison.
    if (suction[cell] >= 0 || inputs.IsGlacier(cell)) return;
    // The grid of soil types holds positions in the soil table, so the code for the message comes
    // from the entry.
    const SoilTableEntry& soil = inputs.soil_table.AtPosition(inputs.soil_types.data[cell]);
    Refuse(ExitCode::kUnknownSoilCode,
           fmt::format("{}, section [soil_table], soil {} of {}", control.path(), soil.code,
                       PlaceOf(inputs.soil_types.file, cell)),
           fmt::format("the suction {}", soil.suction), "0 mm or more");
  });
}

}  // namespace

std::optional<InfiltrationSettings> Infiltration::ReadSettings(RunContext& run,
                                                               const ModuleSection& soil) {
  fmt::print(run.out, "initialisieren {}\n", kSection);
  SectionReader section = run.control.Section(kSection, soil.reader.owner());
  const int switch_value =
      section.ReadInt("ignoranzparameter fuer Infiltrationsmodell, dem Vorfahr vom ");
  // Other values than 0 and 1 pass without the soil model, because they compute nothing.
  if (!soil.IsActive() && switch_value == 1) {
    Fail(ExitCode::kInfiltrationWithoutSoil,
         "------------ Fehler in der Steuerdatei! ----------------\n"
         "Das Infiltrationsmodell kann nur ausgefuehrt werden, wenn\n"
         "auch das Bodenmodell ausgefuehrt wird. Da hier das Bodenmodell\n"
         "nicht ausgefuehrt werden soll, kann das Modell nicht ordentlich\n"
         "abgearbeitet werden. Ende...\n");
  }
  if (switch_value == 0) return std::nullopt;

  PrintBuildStamp(run.out, "infilt");
  // Without the soil model the interval steers nothing.
  if (const float minutes = section.ReadFloat("Intervall fuer ");
      soil.IsActive() && minutes != soil.step_minutes) {
    // The interval is read even when the soil model is off. The comparison is exact: 30 minutes
    // against a step of 60 are refused.
    section.Refuse(minutes,
                   fmt::format("the time step of the soil model, {} minutes", soil.step_minutes));
  }
  // Braced members are initialised in the order written, so the excess entries are read first and
  // the macropore share last.
  return InfiltrationSettings{
      .switch_value = switch_value,
      .excess = ReadResultSettings(section, "Name des Infiltrations-Ueberschuss-Grids fuer ",
                                   "Writegrid INFEX in ", "Name des INFEXstatfiles fuer "),
      .at_capacity = ReadGridOutputSettings(section, "Name des Saettigungs-Merker-Grids fuer ",
                                            "Writegrid Satt-Merker in "),
      .macropores = section.ReadFloat("Durch Makroporen versickernder Anteil P fuer ")};
}

Infiltration::Infiltration(RunContext& run, const InfiltrationSettings& settings, const Parts& soil)
    : run_(run),
      settings_(settings),
      inputs_(soil.inputs),
      grids_(soil.grids),
      fillable_porosity_(run.grids.RequireGrid("fillable_porosity", soil.module)),
      excess_(AddExcess(run, settings, soil.module, &soil.subbasins)),
      at_capacity_(AddAtCapacity(run, settings, soil.module)),
      suction_(soil.inputs.MapSoilTypes(&SoilTableEntry::suction)),
      stretches_(
          run.raster, 2, [&](Cell cell) { return soil.inputs.IsGlacier(cell) ? 1 : 0; }, nullptr),
      root_depths_(std::vector<float>(run.raster.columns() + 1)) {
  // Other switch values never use the suction, so their runs may hold any.
  if (settings.switch_value == 1) CheckSuction(soil.inputs, suction_, run.control);
}

void Infiltration::RunTimeStep(const ModelDate& date) { RunInOneWalk(run_.raster, {Step(date)}); }

StepPart Infiltration::Step(const ModelDate& date) {
  if (settings_.switch_value != 1) return {};
  // The callbacks keep a reference to `date`, which must outlive the walk.
  return {.begin = [this, &date] { run_.ReportProgress(kSection, date); },
          .row = [this](int row) { InfiltrateRow(row); },
          .end =
              [this, &date] {
                excess_.Record(date);
                at_capacity_.Record(date);
              }};
}

/// Glacier cells keep the zeros that they start with.
void Infiltration::InfiltrateRow(int row) {
  // The scratch for root depths is per thread, so rows walked in parallel do not share it.
  const SoilRow soil(row, inputs_, grids_, root_depths_.Local());
  const SurfaceRow surface{.suction = suction_[row],
                           .water = inputs_.water[row],
                           .fillable_porosity = fillable_porosity_[row],
                           .excess = excess_[row],
                           .at_capacity = at_capacity_[row]};
  for (const ZoneSpan& span : stretches_.spans(row)) {
    // Lakes are in zone 0 and are split as well; SoilCells::TakeSurfaceWater adds both parts
    // together again for their ponding.
    if (span.zone == 0) InfiltrateCells(row, span, soil, surface, settings_.macropores);
  }
  excess_.SumRow(row);
}

InfiltrationWithoutSoilModel::InfiltrationWithoutSoilModel(RunContext& run,
                                                           const InfiltrationSettings& settings,
                                                           std::string_view module)
    : excess_(AddExcess(run, settings, module, nullptr)),
      at_capacity_(AddAtCapacity(run, settings, module)) {}

}  // namespace zoravi
