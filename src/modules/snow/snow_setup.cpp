// The snow model outside its time step.

#include <fmt/ostream.h>

#include <utility>

#include "framework/grid/walk.h"
#include "framework/process/storage_reader.h"
#include "modules/snow/snow_model.h"

namespace zoravi {

// The members are initialised in the order of their declaration, and later ones build on earlier
// ones: the inputs need the melt method, the results need the output settings, and the albedo
// statistic needs the albedo grid of the inputs. Moving a member in the class can break this.
SnowModel::SnowModel(RunContext& run, ModuleSection& section, const ParameterTables& tables,
                     std::unique_ptr<LanduseAlbedo> landuse_albedo)
    : ProcessModule(run, section, "snowmod"),
      settings_(ReadSettings(section)),
      inputs_(
          FindSnowInputs(run, name(), settings_.melt.method, step_minutes(), tables.LayerCount())),
      bare_albedo_(std::move(landuse_albedo)),
      results_(AddResults()),
      albedo_statistic_(*inputs_.albedo, settings_.albedo, {"albedo____", name(), 3}, run.zones,
                        run),
      potential_melt_(std::vector<float>(raster().columns() + 1)) {
  // The solid storage is left out, because RecordSolidSnow writes it later, after the snow
  // evaporation.
  recorded_.Add({&results_.total, &results_.liquid, &results_.outflow, &results_.melt_outflow,
                 &results_.snow_days, &results_.age, &results_.snowfall, &results_.rain});
  if (settings_.read_storage) CheckStoredAge();
  // Comes after AddResults, which makes the outflow grid handed over here, and before the zone
  // map, which asks the glaciers for the cells they cover.
  if (inputs_.glaciers) glaciers_.emplace(run, name(), *inputs_.glaciers, results_.outflow.grid());
  const auto ground = [&](Cell cell) {
    return glaciers_ && glaciers_->Covers(cell) ? kGlacier : kLand;
  };
  grounds_ = ZoneMap(raster(), kGroundCount, ground, nullptr);
  RaiseRainTemperatureToMelting();
}

// Runs while the first member is being initialised, so it may use the base class but no other
// member of SnowModel. The dates are checked because the seasonal factor is computed from them.
SnowSettings SnowModel::ReadSettings(ModuleSection& section) const {
  CheckRunHasDates(section);
  return ReadSnowSettings(section.reader);
}

SnowModel::Results SnowModel::AddResults() const {
  run().grids.RequireFreeEntry(kNoFreeGridForModule);
  // With `read_storage` set, these results start from their stored grids. The rates are among
  // them, although each step computes them anew.
  const auto state = [&](const char* grid, const ResultSettings& settings, const char* title = "") {
    // Read before the description is built: a bad file must not throw out of its initialiser.
    Grid start = StoredGridIf(settings_.read_storage, settings.grid);
    return AddResult({.name = grid,
                      .settings = settings,
                      .heading = {title, name(), 3},
                      .start = std::move(start)});
  };
  // An outflow belongs to a single step, so it is given no stored start.
  const auto outflow = [&](const char* grid, const ResultSettings& settings, const char* title) {
    return AddResult({.name = grid, .settings = settings, .heading = {title, name(), 4}});
  };
  return {.solid = state("snowstorage_solid", settings_.solid),
          .liquid = state("snowstorage_liquid", settings_.liquid),
          .total = state("snow_storage_total", settings_.total, "snow_storage_in_mm___"),
          .snow_days = state("days_snow", settings_.snow_days, "snow_days____"),
          .age = state("snow_age", settings_.age, "snow_age____"),
          .snowfall = state("snow_rate", settings_.snowfall, "p_snow____"),
          .rain = state("rain_rate", settings_.rain, "p_rain____"),
          .outflow = outflow("snowcover_outflow", settings_.outflow,
                             "snow_melt_(effective_outflow_from_snow_cover)___"),
          .melt_outflow = outflow("melt_from_snowcover", settings_.melt_outflow,
                                  "snow_melt_only(effective_outflow_from_snow_cover)___")};
}

/// With a negative age the albedo has no upper bound.
void SnowModel::CheckStoredAge() const {
  // In the cold, an age of -10 days makes the decay factor exp(1.2), about 3.3. Between an old
  // albedo of 0.4 and a fresh one of 0.9 that gives about 2.1.
  ForEachValidCellInOrder(raster(), [&](Cell cell) {
    if (results_.age[cell] >= 0) return;
    Refuse(ExitCode::kGridUnreadable, PlaceOf(settings_.age.grid.file, cell),
           fmt::format("{}", results_.age[cell]), "a snow age of 0 or more days");
  });
}

// Equal temperatures stay as they are. The transition keeps its width, so the limit of snowfall
// rises as well: with T0R at 0, T0 at 1 and a transition of 0.5, it goes from 0.5 to 1.5 °C.
void SnowModel::RaiseRainTemperatureToMelting() {
  SnowPackParameters& pack = settings_.pack;
  if (pack.melt_temperature <= pack.rain_temperature) return;
  pack.rain_temperature = pack.melt_temperature;
  fmt::print(run().out,
             "{0:-<71}\n{0:71}\n"
             "   T0R (Grenztemperatur Regen-Schnee) < T0 (Grenztemperatur Schmelze)  \n"
             "   das kann nicht sein, es wurde T0R = T0 gesetzt !                    \n"
             "{0:71}\n{0:-<71}\n",
             "");
}

void SnowModel::SetGlacierRunoffTarget(SubbasinRunoff* target) {
  if (glaciers_ && target != nullptr) glaciers_->SetRunoffTarget(*target);
}

void SnowModel::ReadGlacierStorages(const std::string& path) {
  // The file is read inside the condition, so a run without glaciers or without stored grids does
  // not need it.
  if (glaciers_ && settings_.read_storage)
    glaciers_->ReadStoredSection(ReadStorageText(path), path);
}

void SnowModel::FlushBuffers() {
  // The solid and liquid storages, which have no statistic, are not in this list.
  for (Result* result : {&results_.outflow, &results_.melt_outflow, &results_.total,
                         &results_.snow_days, &results_.age, &results_.snowfall, &results_.rain}) {
    result->FlushBuffer();
  }
  albedo_statistic_.FlushBuffer();
  if (glaciers_) glaciers_->FlushBuffers();
}

}  // namespace zoravi
