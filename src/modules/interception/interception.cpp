/*
 * Lets the water of each cell fall through the vegetation layers from the top down, keeping part
 * of it on the leaves and evaporating from there. Entry 0 of the balances carries the water from
 * layer to layer and gathers the evaporation and storage of the cell. Each layer's evaporation
 * then lowers its own and the total potential transpiration. The constructor binds the grids and
 * maps the film depths; after that, Step offers each time step as parts of a walk over the rows.
 */
#include "modules/interception/interception.h"

#include <algorithm>
#include <utility>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"
#include "modules/interception/canopy.h"

namespace zoravi {

Interception::Interception(RunContext& run, ModuleSection& section, const ParameterTables& tables)
    : ProcessModule(run, section, "interzep") {
  CheckRunHasDates(section);
  settings_ = ReadInterceptionSettings(section.reader);
  FindInputs(tables.LayerCount());
  // Needs the settings and the land-use grids, so both must have been read by now.
  for (Vegetation& layer : vegetation_) layer.film_depth = MapFilmDepth(layer.landuse, tables);

  run.grids.RequireFreeEntry(kNoFreeGridForModule);
  for (int layer = 0; layer <= tables.LayerCount(); ++layer) AddBalance(layer);
  // A loop of its own, because the list is given addresses inside balances_, and a vector that
  // still grows may move its entries.
  for (Balance& balance : balances_) {
    results_.Add({&balance.evaporation, &balance.storage, &balance.throughfall});
  }
  // The soil takes its water from the total throughfall, and changes it, in the same walk.
  balances_[0].throughfall.KeepTakenRows();
}

void Interception::FindInputs(int layer_count) {
  for (int layer = 1; layer <= layer_count; ++layer) {
    vegetation_.push_back({RequireGrid(LayerGridName("landuse", layer)),
                           RequireGrid(LayerGridName("leaf_area_index", layer)),
                           RequireGrid(LayerGridName("vegetation_coverage_degree", layer))});
  }
  // Starts at 0 for the total of the cell, so layer k is demands_[k] but vegetation_[k - 1].
  for (int layer = 0; layer <= layer_count; ++layer) {
    demands_.push_back({RequireGrid(LayerGridName("pot_transpiration", layer)),
                        RequireGrid(LayerGridName("potential_InterceptionEvap", layer))});
    // The returned grid is not kept, as nothing in this module reads it.
    RequireGrid(LayerGridName("real_transpiration", layer));
  }
  water_ = &RequireOneOf({"snowcover_outflow", "precipitation", "ungueltiger_Name"});
}

/// A land use keeps its own depth, if it has one. Nothing grows on a glacier.
Grid Interception::MapFilmDepth(const Grid& landuse, const ParameterTables& tables) const {
  const Grid* glacier = FindGrid("ice_firn");
  const float nodata = raster().nodata();
  // Cells that keep the -1 count as having no layer in InterceptLayer and ReduceTranspiration.
  Grid depth = raster().NewGrid(-1);
  ForEachValidCell(raster(), [&](Cell cell) {
    if (landuse[cell] <= nodata || (glacier != nullptr && (*glacier)[cell] != nodata)) return;
    const float own_depth = tables.landuse.AtPosition(landuse[cell]).intercep_cap;
    // An own depth of 0 is valid and wins: such leaves hold nothing, yet the layer is present.
    // With an own depth of -1 and a setting of 0.3, the cell gets 0.3.
    depth[cell] = own_depth >= 0 ? own_depth : settings_.film_depth;
    // A negative depth would pass for an absent layer later, so it is refused here.
    if (depth[cell] < 0) {
      Refuse(ExitCode::kControlFile, fmt::format("{}, section [{}]", run().control.path(), name()),
             fmt::format("SIdicke {}", depth[cell]), "0 or more for land uses without IntercepCap");
    }
  });
  return depth;
}

// Has to be called for layers 0, 1, 2 and so on, since the position in balances_ serves as the
// layer number. Only the storage can start from a stored grid, as it alone carries over between
// steps.
void Interception::AddBalance(int layer) {
  const auto add = [&](std::string_view quantity, const ResultSettings& total, bool stored) {
    const ResultSettings settings = total.ForLayer(layer);
    // Read before the description is built: a bad file must not throw out of its initialiser.
    Grid start = StoredGridIf(stored, settings.grid);
    return AddResult({.name = LayerGridName(quantity, layer),
                      .settings = settings,
                      .heading = {fmt::format("{}_in_mm_layer_{}_", quantity, layer), name(), 5},
                      .start = std::move(start)});
  };
  balances_.push_back(
      {.storage = add("interception_storage", settings_.storage, settings_.read_storage),
       .evaporation = add("interception_evaporation", settings_.evaporation, false),
       .throughfall = add("throughfall", settings_.throughfall, false)});
}

void Interception::RunTimeStep(const ModelDate& date) { RunInOneWalk(raster(), {Step(date)}); }

// The parts hold `date` by reference, so it must outlive the returned StepPart.
StepPart Interception::Step(const ModelDate& date) {
  return {.begin = [this, &date] { ReportProgress(date); },
          .row = [this](int row) { InterceptRow(row); },
          .end = [this, &date] { results_.Record(date); }};
}

void Interception::InterceptRow(int row) {
  StartTotals(row);
  // Each layer needs the water left by the one above it, and ReduceTranspiration needs the
  // evaporation that InterceptLayer has just written. The sums come last, when the totals are
  // complete.
  for (int layer = 1; layer <= std::ssize(vegetation_); ++layer) {
    InterceptLayer(row, layer);
    ReduceTranspiration(row, layer);
  }
  results_.SumRow(row);
}

/// On the way down, the total throughfall is the water that has passed the layers so far.
ZORAVI_VECTORISED void Interception::StartTotals(int row) {
  Balance& total = balances_[0];
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    total.throughfall[cell] = (*water_)[cell];
    // The total storage is rebuilt from the layers in every step; what lasts from step to step is
    // the storage of each layer.
    total.evaporation[cell] = total.storage[cell] = 0;
  });
}

/// Where the layer is absent, its own results are 0 and the water passes on.
ZORAVI_VECTORISED void Interception::InterceptLayer(int row, int layer) {
  const Vegetation& vegetation = vegetation_[layer - 1];
  const bool evaporates = settings_.method != InterceptionMethod::kNoEvaporation;
  // Without evaporation the transpiration grid is picked as well, but its values are replaced by a
  // demand of 0 below.
  const Grid& demands = settings_.method == InterceptionMethod::kWetCanopyDemand
                            ? demands_[layer].wet_canopy
                            : demands_[layer].transpiration;
  Balance& own = balances_[layer];
  Balance& total = balances_[0];

  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    const Canopy canopy{.cover = vegetation.cover[cell],
                        .leaf_area_index = vegetation.leaf_area_index[cell],
                        .film_depth = vegetation.film_depth[cell]};
    const bool present = canopy.film_depth >= 0;
    const float water = total.throughfall[cell];
    const float demand = demands[cell];

    // A cover of 0.5 and a capacity of 1 mm, with 0.4 mm stored, 4 mm of water and a demand of 0.3
    // mm: 2.4 mm wet the leaves, 1 mm is held, 0.3 mm evaporates and 0.7 mm stays. The throughfall
    // is 2 + 1.4 = 3.4 mm.
    CanopyWater result = Intercept(canopy, own.storage[cell], water, evaporates ? demand : 0);
    // Discards what was computed with a negative depth, and empties the layer's storage.
    if (!present) result = {};

    own.throughfall[cell] = result.throughfall;
    own.evaporation[cell] = result.evaporation;
    own.storage[cell] = result.storage;
    // An absent layer reports a throughfall of 0, so the total must keep `water` or the layers
    // below would get none.
    total.throughfall[cell] = present ? result.throughfall : water;
    total.evaporation[cell] += result.evaporation;
    total.storage[cell] += result.storage;
  });
}

/// The energy that dries the leaves is lost to transpiration. A single layer is its own total.
ZORAVI_VECTORISED void Interception::ReduceTranspiration(int row, int layer) {
  const bool evaporates = settings_.method != InterceptionMethod::kNoEvaporation;
  const bool single_layer = vegetation_.size() == 1;
  const Grid& film_depth = vegetation_[layer - 1].film_depth;
  const Grid& evaporation = balances_[layer].evaporation.grid();
  Grid& own = demands_[layer].transpiration;
  Grid& total = demands_[0].transpiration;

  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    const bool present = film_depth[cell] >= 0;
    // The evaporation can exceed the transpiration when the wet canopy sets the demand. With 1.4
    // mm evaporated and 1 mm of transpiration, only 1 mm is taken off, which leaves 0 rather than
    // a negative amount.
    const float met = std::min(own[cell], evaporation[cell]);
    const float reduction = present && evaporates ? met : 0;
    const float own_left = own[cell] - reduction;
    const float total_left = total[cell] - reduction;
    own[cell] = own_left;
    // Assigning the layer's value keeps the total identical to it, where subtracting from both
    // could let them differ.
    total[cell] = present && single_layer ? own_left : total_left;
  });
}

}  // namespace zoravi
