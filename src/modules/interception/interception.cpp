#include "modules/interception/interception.h"

#include <algorithm>

#include "framework/grid/walk.h"
#include "modules/interception/canopy.h"

namespace zoravi {

Interception::Interception(RunContext& run, ModuleSection& section, const ParameterTables& tables)
    : ProcessModule(run, section, "interzep"), landuse_table_(tables.landuse) {
  CheckSurfaceModule(section);
  settings_ = ReadInterceptionSettings(section.reader);
  FindInputs(tables.LayerCount());

  run.grids.RequireFreeEntry(kNoFreeGridForModule);
  for (int layer = 0; layer <= tables.LayerCount(); ++layer) AddCanopy(layer);
  for (Canopy& canopy : canopies_) {
    results_.Add({&canopy.evaporation, &canopy.storage, &canopy.throughfall});
  }
}

void Interception::FindInputs(int layer_count) {
  for (int layer = 1; layer <= layer_count; ++layer) {
    vegetation_.push_back({RequireGrid(LayerGridName("landuse", layer)),
                           RequireGrid(LayerGridName("leaf_area_index", layer)),
                           RequireGrid(LayerGridName("vegetation_coverage_degree", layer))});
  }
  for (int layer = 0; layer <= layer_count; ++layer) {
    demands_.push_back({RequireGrid(LayerGridName("pot_transpiration", layer)),
                        RequireGrid(LayerGridName("potential_InterceptionEvap", layer))});
    RequireGrid(LayerGridName("real_transpiration", layer));
  }
  water_ = &RequireOneOf({"snowcover_outflow", "precipitation", "ungueltiger_Name"});
  glacier_ = FindGrid("ice_firn");
}

void Interception::AddCanopy(int layer) {
  const auto add = [&](std::string_view quantity, const ResultSettings& total, bool stored) {
    const ResultSettings settings = total.ForLayer(layer);
    return AddResult({.name = LayerGridName(quantity, layer),
                      .settings = settings,
                      .heading = {fmt::format("{}_in_mm_layer_{}_", quantity, layer), name(), 5},
                      .start = StoredGridIf(stored, settings.grid)});
  };
  canopies_.push_back(
      {.storage = add("interception_storage", settings_.storage, settings_.read_storage),
       .evaporation = add("interception_evaporation", settings_.evaporation, false),
       .throughfall = add("throughfall", settings_.throughfall, false)});
}

void Interception::RunTimeStep(const ModelDate& date) {
  ReportProgress(date);
  ForEachRow(raster(), [&](int row) {
    ForEachValidCell(raster(), row, [&](Cell cell) { InterceptLayers(cell); });
    results_.SumRow(row);
  });
  results_.Record(date);
}

void Interception::InterceptLayers(Cell cell) {
  const bool on_glacier = glacier_ != nullptr && (*glacier_)[cell] != raster().nodata();
  const int layer_count = static_cast<int>(vegetation_.size());

  ClearLayer(0, cell);
  float water = (*water_)[cell];
  for (int layer = 1; layer <= layer_count; ++layer) {
    if (on_glacier || vegetation_[layer - 1].landuse[cell] <= raster().nodata()) {
      ClearLayer(layer, cell);
    } else {
      water = InterceptLayer(layer, cell, water);
    }
  }
  canopies_[0].throughfall[cell] = water;
  if (layer_count == 1 && !on_glacier) {
    demands_[0].transpiration[cell] = demands_[1].transpiration[cell];
  }
}

/// Gives the throughfall, and adds the layer to the totals of the cell.
float Interception::InterceptLayer(int layer, Cell cell, float water) {
  const Vegetation& vegetation = vegetation_[layer - 1];
  Canopy& canopy = canopies_[layer];
  float& transpiration = demands_[layer].transpiration[cell];

  const float capacity = CanopyCapacity(
      vegetation.leaf_area_index[cell],
      landuse_table_.AtPosition(vegetation.landuse[cell]).intercep_cap, settings_.film_depth);
  float demand = 0;
  if (settings_.method == InterceptionMethod::kTranspirationDemand) demand = transpiration;
  if (settings_.method == InterceptionMethod::kWetCanopyDemand) {
    demand = demands_[layer].wet_canopy[cell];
  }
  const CanopyFlux flux =
      Intercept(water, vegetation.cover[cell], capacity, demand, canopy.storage[cell]);
  canopy.evaporation[cell] = flux.evaporation;
  canopy.throughfall[cell] = flux.throughfall;

  const float demand_met = std::min(transpiration, flux.evaporation);
  transpiration -= demand_met;
  demands_[0].transpiration[cell] -= demand_met;
  canopies_[0].evaporation[cell] += flux.evaporation;
  canopies_[0].storage[cell] += canopy.storage[cell];
  return flux.throughfall;
}

void Interception::ClearLayer(int layer, Cell cell) {
  Canopy& canopy = canopies_[layer];
  canopy.storage[cell] = canopy.evaporation[cell] = canopy.throughfall[cell] = 0;
}

}  // namespace zoravi
