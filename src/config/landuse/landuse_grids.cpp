/*
 * Builds the grids of the land-use layers at the start of a run, fills them for the first day and
 * writes the parameters out. The constructor finds the layers, registers what they share and hands
 * each one to AddLayer, which registers the layer's own grids, starts its phenology, fills its
 * cells and writes it, in that order. A cell's values come from its table entry through a Season,
 * which for a dynamic land use also reads the phenology grids. The start times of the top layer
 * can be written once more at the end.
 */
#include "config/landuse/landuse_grids.h"

#include <algorithm>

#include "config/grids/derived_grids.h"
#include "config/landuse/layer_landuse_grids.h"
#include "config/run_sections.h"
#include "framework/grid/grid_writer.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr std::string_view kRootDepth = "root_depth";
constexpr std::string_view kCover = "vegetation_coverage_degree";
constexpr std::string_view kLeafAreaIndex = "leaf_area_index";
constexpr std::string_view kCanopyResistance = "SurfaceCanopyResistance";
constexpr std::string_view kInterceptionResistance = "SurfaceIntercepResistance";
constexpr std::string_view kRoughnessLength = "RoughnessLength";
// A plain C string, since Register takes a std::string and a string_view does not convert to one
// implicitly. The name has no layer number because only the top layer sets this grid.
constexpr const char* kEvaporationResistance = "SurfaceEvaporationResistance";

template <typename Test>
bool AnyEntry(const ParameterTable<LanduseTableEntry>& table, Test test) {
  return std::any_of(table.entries.begin(), table.entries.end(), test);
}

int LargestFixpointCount(const ParameterTable<LanduseTableEntry>& table) {
  int count = 0;
  for (const LanduseTableEntry& entry : table.entries)
    count = std::max(count, entry.FixpointCount());
  return count;
}

}  // namespace

LanduseGrids::LanduseGrids(RunContext& run, ParameterTables& tables)
    : run_(run),
      table_(tables.landuse),
      elevation_(run.grids.RequireGrid(kElevationModel, kConfigurationName)) {
  const std::vector<const Grid*> landuse = CreateLayerLanduseGrids(run, tables);
  if (landuse.empty()) return;
  for (LanduseTableEntry& entry : table_.entries) SetPhenologyStartLimit(entry, run.time.start);

  albedo_ = run.grids.FindGrid("albedo");
  if (albedo_ == nullptr) {
    Fail(ExitCode::kAlbedoGridMissing,
         "Albedo Grid not found for use within Landuse-Table.\n This grid must be read in as "
         "standard or variable grid (there, it can be created automatically)");
  }
  run.grids.RequireFreeEntry(kNoFreeGridForConfiguration);
  evaporation_resistance_ = &Register(kEvaporationResistance);
  // Must be registered before AddLayer runs: that method takes a non-null pointer as the sign that
  // the layer needs phenology grids.
  if (AnyEntry(table_, [](const auto& entry) { return entry.IsDynamic(); })) {
    mean_temperature_ = &Register("TemperatureAVG");
  }
  for (const Grid* grid : landuse) AddLayer(static_cast<int>(layers_.size()) + 1, *grid);
}

Grid& LanduseGrids::Register(const std::string& name) {
  return run_.grids.RegisterGrid(name, name, run_.raster.NewGrid()).data;
}

void LanduseGrids::AddLayer(int number, const Grid& landuse) {
  const auto add = [&](std::string_view name) -> Grid& {
    return Register(LayerGridName(name, number));
  };
  // A grid that the run already holds under this name is used as it is, so its values can carry a
  // state into the run. FillCell keeps only a start day above 0 and overwrites the stop and the
  // duration.
  const auto find_or_add = [&](std::string_view name) -> Grid& {
    Grid* const supplied = run_.grids.FindGrid(LayerGridName(name, number));
    return supplied != nullptr ? *supplied : add(name);
  };
  layers_.push_back({.number = number,
                     .landuse = landuse,
                     .root_depth = add(kRootDepth),
                     .cover = add(kCover),
                     .leaf_area_index = add(kLeafAreaIndex),
                     .canopy_resistance = add(kCanopyResistance),
                     .interception_resistance = add(kInterceptionResistance),
                     .roughness_length = add(kRoughnessLength),
                     .vegetation_start = find_or_add("VegetationStart"),
                     .vegetation_stop = find_or_add("VegetationStop"),
                     .vegetation_duration = find_or_add("VegetationDuration")});
  LanduseLayer& layer = layers_.back();
  // Has to precede FillCell, because the season of a dynamic land use reads layer.phenology.
  if (mean_temperature_ != nullptr) AddPhenology(layer);

  const int day = JulianDayOfDate(run_.time.start);
  ForEachRow(run_.raster, [&](int row) {
    // Visits the invalid cells too, so that FillCell can put no-data into them.
    for (int column = 1; column <= run_.raster.columns(); ++column) {
      FillCell(layer, {row, column}, day);
    }
  });
  WriteLayer(layer);
}

/// A state that the control file does not supply is unknown, and starts as such a one would.
void LanduseGrids::AddPhenology(LanduseLayer& layer) {
  const auto has_start = [&](Cell cell) {
    const LanduseTableEntry* const entry = EntryAt(layer, cell);
    return entry != nullptr && entry->HasPhenologicalStart();
  };
  const auto find_or_add = [&](std::string_view quantity) -> Grid& {
    const std::string name = LayerGridName(quantity, layer.number);
    if (Grid* const supplied = run_.grids.FindGrid(name)) return *supplied;
    Grid& grid = Register(name);
    // -1 marks a state that is still to come. Cells without the layer get 0 here and no-data
    // later, from ClearCell.
    ForEachValidCell(run_.raster, [&](Cell cell) { grid[cell] = has_start(cell) ? -1 : 0; });
    return grid;
  };
  layer.phenology.emplace(
      PhenologyGrids{.forcing_sum = find_or_add("SumOfForcingUnits"),
                     .start_day = find_or_add("Pheno_start"),
                     .chilling_sum = find_or_add("SumOfChillingUnits"),
                     .forcing_threshold = find_or_add("FStar_ForcingThreshold")});
  // The stack must exist before the walk below, since At passes each cell's part of it to
  // StartPhenology.
  if (AnyEntry(table_,
               [](const auto& entry) { return entry.method == LanduseMethod::kDegreeDays; })) {
    AddStartTimes(layer);
  }
  // In one thread, since a cell may change its entry.
  ForEachValidCellInOrder(run_.raster, [&](Cell cell) {
    if (!has_start(cell)) return;
    StartPhenology(table_.AtPosition(layer.landuse[cell]), layer.phenology->At(cell));
  });
}

void LanduseGrids::AddStartTimes(LanduseLayer& layer) {
  const Raster& raster = run_.raster;
  const std::string name = LayerGridName("MultipleStartTimes", layer.number);
  if (const MemoryGrid* supplied = run_.grids.FindEntry(name)) {
    Refuse(ExitCode::kBadLanduseTable, run_.control.path(),
           fmt::format("the grid {} under the name {}", supplied->file, name),
           "another name, since DynamicPhenology_3 makes this stack itself");
  }
  const int most_fixpoints = LargestFixpointCount(table_);
  MemoryGrid& times = run_.grids.RegisterGrid(name, name, Grid());
  // One value more than the largest count, since fixpoints are numbered from 0 up to and including
  // the count: a largest count of 4 gives 5 values per cell, at positions 0 to 4.
  times.stack = GridStack(raster.rows(), raster.columns(), most_fixpoints + 1);
  layer.phenology->start_times = &times;

  ForEachCellInOrder(raster, [&](Cell cell) {
    // Position 0 is left out of the fill. The fill comes before SetStartTimes, whose values it
    // would otherwise wipe out.
    std::fill_n(times.stack[cell] + 1, most_fixpoints, raster.nodata());
  });
  const int day = run_.time.calendar.DayOfYear(run_.time.start);
  ForEachValidCell(raster, [&](Cell cell) {
    const LanduseTableEntry* const entry = EntryAt(layer, cell);
    if (entry != nullptr) SetStartTimes(*entry, day, elevation_[cell], times.stack[cell]);
  });
}

void LanduseGrids::FillCell(const LanduseLayer& layer, Cell cell, int day) {
  // IsValid is asked first, as EntryAt may only be called for a valid cell. An invalid cell and a
  // valid one without the layer both end in ClearCell.
  const LanduseTableEntry* const entry = run_.raster.IsValid(cell) ? EntryAt(layer, cell) : nullptr;
  if (entry == nullptr) return ClearCell(layer, cell);

  const Season season = LocatedSeasonAt(*entry, layer, cell, day);
  layer.SetParameters(cell, season, run_.time.start);
  // A supplied start day above 0 is kept: 95 stays 95, while 0 or -1 gives way to the day that the
  // season finds.
  if (layer.vegetation_start[cell] <= 0) {
    layer.vegetation_start[cell] = static_cast<float>(season.VegetationStart());
  }
  // The stop is open again even when a grid was supplied; the daily update asks for it while it is
  // below 0.
  layer.vegetation_stop[cell] = -1;
  layer.vegetation_duration[cell] = 0;
  if (layer.number == 1) {
    (*evaporation_resistance_)[cell] = std::max(season.Value(&Fixpoint::rs_evaporation), 0.F);
    (*albedo_)[cell] = season.Value(&Fixpoint::albedo);
  }
}

void LanduseGrids::ClearCell(const LanduseLayer& layer, Cell cell) {
  const auto clear = [&](auto&... grids) { ((grids[cell] = run_.raster.nodata()), ...); };
  clear(layer.root_depth, layer.cover, layer.leaf_area_index, layer.canopy_resistance,
        layer.interception_resistance, layer.roughness_length, layer.vegetation_start,
        layer.vegetation_stop, layer.vegetation_duration);
  // The stack of start times is not touched here; AddStartTimes has already filled its positions
  // from 1 on with no-data.
  if (const auto& grids = layer.phenology) {
    clear(grids->forcing_sum, grids->start_day, grids->chilling_sum, grids->forcing_threshold);
  }
  // These two grids belong to the whole run, so only the top layer clears them, and only inside
  // the raster; invalid cells keep what they hold.
  if (layer.number == 1 && run_.raster.IsValid(cell)) clear(*evaporation_resistance_, *albedo_);
}

void LanduseGrids::WriteLayer(const LanduseLayer& layer) {
  const Grid* const weights = run_.supplied_cell_weights;
  const auto write = [&](std::string_view name, Grid& grid) {
    WriteGrid(LayerGridName(name, layer.number), grid, run_.raster, weights);
  };
  write(kRootDepth, layer.root_depth);
  write(kCover, layer.cover);
  write(kLeafAreaIndex, layer.leaf_area_index);
  write(kCanopyResistance, layer.canopy_resistance);
  write(kInterceptionResistance, layer.interception_resistance);
  WriteStartTimes(layer, "_Start");
  if (layer.number == 1) {
    WriteGrid(kEvaporationResistance, *evaporation_resistance_, run_.raster, weights);
  }
  write(kRoughnessLength, layer.roughness_length);
}

void LanduseGrids::WriteStartTimes(const LanduseLayer& layer, const char* suffix) const {
  const MemoryGrid* const times = layer.phenology ? layer.phenology->start_times : nullptr;
  if (times != nullptr) WriteStackGrid(times->file + suffix, times->stack, run_.raster);
}

void LanduseGrids::WriteFinalStartTimes() const {
  if (!layers_.empty()) WriteStartTimes(layers_.front(), "_End");
}

// The try block spans the whole body, so a failure while the site is put together is caught as
// well. The error keeps its exit code, and its own text comes before the place.
Season LanduseGrids::LocatedSeasonAt(const LanduseTableEntry& entry, const LanduseLayer& layer,
                                     Cell cell, int day) const try {
  return SeasonAt(entry, layer, cell, day);
} catch (const ModelError& error) {
  Fail(error.code(),
       "{}Coordinates: i={}, j={}\nLayer={}\nAltitude={:g}m\nJulday={}\nLanduse Code={}\n"
       "TStart={}\n",
       error.what(), cell.row, cell.column, layer.number, elevation_[cell], day, entry.code,
       entry.start_limit_day);
}

}  // namespace zoravi
