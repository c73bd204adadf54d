/*
 * Ties a reservoir to the grid cells that carry its number, and converts between the ponding in
 * these cells, a water level and a volume. The constructor checks the cells, lists them with their
 * beds and builds the table of levels and volumes, each step needing the one before. After that,
 * Survey sums up the water balance, VolumeFromPonding derives the volume from the grid, and
 * SetPonding writes a volume back. The conversions rest on one flat level and on ascending
 * `sorted_beds_`. Ponding depths are in mm, levels in m and volumes in m³.
 */
#include "routing/elements/lake.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "config/lake_settings.h"
#include "framework/base/numbers.h"

namespace zoravi {
namespace {

constexpr double kSurfaceTolerance = 0.01;  // m
constexpr double kGreatestDepth = 12'000;   // m

}  // namespace

Lake::Lake(const ReservoirDescription& reservoir, int subbasin_code, RunContext& run)
    : number_(reservoir.number),
      grids_(FindGrids(run.grids)),
      cell_area_(std::pow(double{run.raster.measures().cellsize}, 2)) {
  // The argument is evaluated first, so the cells are checked before any is listed, and the
  // resulting box limits the second pass.
  ListCells(run.raster, CheckCells(run.raster, subbasin_code));
  if (cells_.empty()) {
    Refuse(ExitCode::kLakeMisplaced, reservoir.place,
           fmt::format("no cell with the lake code {}", number_),
           "a lake for each reservoir while the lake model is on");
  }
  BuildTable(reservoir.place);
  WriteLevelVolumeTable(table_, number_);
}

Lake::Grids Lake::FindGrids(MemoryGridTable& table) {
  constexpr std::string_view kUser = "routingmodel";
  const auto require = [&](std::string_view name) { return &table.RequireGrid(name, kUser); };
  Grid* const ponding = table.FindGrid("ponding_storage");
  const MemoryGrid* const seepage = table.FindEntry("q_down");
  const Grid* const baseflow = table.FindGrid("baseflow");
  // A run without the evapotranspiration hears of the grid that the manual names.
  require("real_transpiration1");
  // Some grids are optional. Ponding falls back to "ponding_storage_top". Seepage is set only when
  // "q_down" has a layer and "baseflow" exists; its null pointer makes Survey leave out the
  // groundwater. A null excess adds nothing to the water.
  return {
      .codes = require("lake_codes"),
      .ponding = ponding ? ponding : require("ponding_storage_top"),
      .max_ponding = require("max_ponding_storage"),
      .subbasins = require("zonegrid_soilmodel"),
      .elevation = require(kElevationModel),
      .evaporation = require("lake_evaporation"),
      .seepage = seepage && !seepage->stack.empty() && baseflow ? &seepage->stack : nullptr,
      .baseflow = baseflow,
      .water = &table.RequireOneOf({"throughfall0", "snowcover_outflow", "precipitation"}, kUser),
      .excess = table.FindGrid("infiltration_excess")};
}

/// Gives the bounding box of the cells that lie in the catchment.
Lake::Box Lake::CheckCells(const Raster& raster, int subbasin_code) const {
  // Starts inside out, so that without a matching cell the loops of ListCells do not run and the
  // constructor finds an empty list to refuse.
  Box box{.first = {raster.rows() + 1, raster.columns() + 1}, .last = {0, 0}};
  std::optional<float> reference;
  for (int row = 1; row <= raster.rows(); ++row) {
    const RowExtent extent = raster.extent(row);
    for (Cell cell{row, extent.first}; cell.column <= extent.last; ++cell.column) {
      if ((*grids_.codes)[cell] != static_cast<float>(number_)) continue;
      const float subbasin = (*grids_.subbasins)[cell];
      // Cells outside the catchment are not checked, though ListCells still takes them when they
      // lie within the box.
      if (subbasin == raster.nodata()) continue;

      if (!reference) reference = static_cast<float>(FullLevel(cell));
      CheckSurface(cell, *reference);
      if (TruncateToInt(subbasin) != subbasin_code) {
        Fail(ExitCode::kLakeMisplaced,
             " error in routing description or LAKE grid:\n"
             " Lake {} must be located completely within subbasin {}.\n",
             number_, subbasin_code);
      }
      // Rows only grow, so the current one is the last so far, while the columns need a comparison
      // at both ends.
      box = {.first = {std::min(box.first.row, row), std::min(box.first.column, cell.column)},
             .last = {row, std::max(box.last.column, cell.column)}};
    }
  }
  return box;
}

void Lake::CheckSurface(Cell cell, float reference) const {
  // `reference` was rounded to float, and a cell right at the tolerance must not fail for that
  // alone. At 2000 m this allows about 0.24 mm more.
  const double rounding = std::abs(reference) * std::numeric_limits<float>::epsilon();
  if (std::abs(FullLevel(cell) - reference) <= kSurfaceTolerance + rounding) return;
  Fail(ExitCode::kLakeSurfaceUneven,
       "{}Error in initialization for lake {}.\n"
       "All Cells for a lake must have the same Altitude value for DEM + MAXPOND\n"
       "Value at row {}, col {} is {:g}\n"
       "but first value of dhm for this lake was {:g}\n{}\n",
       kLakeErrorHead, number_, cell.row, cell.column, (*grids_.elevation)[cell], reference,
       kLakeErrorFoot);
}

void Lake::ListCells(const Raster& raster, const Box& box) {
  for (int row = box.first.row; row <= box.last.row; ++row) {
    for (Cell cell{row, box.first.column}; cell.column <= box.last.column; ++cell.column) {
      if ((*grids_.codes)[cell] != static_cast<float>(number_)) continue;
      cells_.push_back({cell, (*grids_.elevation)[cell], raster.IsValid(cell)});
      sorted_beds_.push_back(cells_.back().bed);
    }
  }
  // BuildTable takes the front as the lowest bed, and WetArea uses a binary search.
  std::sort(sorted_beds_.begin(), sorted_beds_.end());
}

/// The search for the top starts at 0 m, and that for the lowest bed at 9999 m.
void Lake::BuildTable(std::string_view place) {
  double top = 0;
  for (const LakeCell& cell : cells_) top = std::max(top, FullLevel(cell));
  const double bed = std::min(sorted_beds_.front(), 9999.0F);
  // Too great a depth leaves the levels empty, so that the check below refuses it together with a
  // lake too shallow for two levels.
  if (top - bed <= kGreatestDepth) table_.levels = TableLevels(top, bed);
  if (table_.levels.size() < 2) {
    Refuse(ExitCode::kLakeTable, place, fmt::format("a lake from {:g} m up to {:g} m", bed, top),
           fmt::format("a depth from 0.02 to {} m", kGreatestDepth));
  }
  table_.volumes = VolumesBelow(table_.levels, sorted_beds_, cell_area_);
}

double Lake::FullLevel(Cell cell) const {
  // An elevation of 500 m and a maximum ponding of 2500 mm give 502.5 m.
  return (*grids_.elevation)[cell] + (*grids_.max_ponding)[cell] / 1000.0;
}

LakeSurvey Lake::Survey(double step_seconds) const {
  double ponding = 0;
  double evaporation = 0;
  double water = 0;
  double groundwater = 0;
  for (const LakeCell& cell : cells_) {
    const float depth = (*grids_.ponding)[cell];
    if (depth > 0) ponding += depth;
    // The volume above counts each listed cell, the fluxes below only the valid ones.
    if (!cell.valid) continue;
    // A cell that the step left dry has lost what it had, and the rain that fell on it.
    evaporation += (*grids_.evaporation)[cell];
    water += (*grids_.water)[cell];
    // The infiltration took the excess from the water, and the soil gave it to the lake.
    if (grids_.excess) water += (*grids_.excess)[cell];
    // Only a cell still under water exchanges groundwater with the lake.
    if (grids_.seepage && depth > 0) groundwater += GroundwaterRate(cell);
  }
  // A cell of 100 m by 100 m holds 10 m³ per mm. The groundwater is a rate in m/s and is
  // multiplied by the area and the duration instead.
  const double millimetre = cell_area_ / 1000;  // m³ on a cell
  return {.volume = ponding * millimetre,
          .groundwater = groundwater * cell_area_ * step_seconds,
          .evaporation = evaporation * millimetre,
          .precipitation = water * millimetre};
}

/// m/s into the lake.
double Lake::GroundwaterRate(Cell cell) const {
  const float seepage = (*grids_.seepage)[cell][0];
  // Seepage of practically zero gives way to the baseflow, whose sign is turned because a positive
  // result means water entering the lake.
  return std::abs(seepage) > 1e-10 ? seepage : -(*grids_.baseflow)[cell];
}

double Lake::VolumeFromPonding() const {
  for (const LakeCell& cell : cells_) {
    const float depth = (*grids_.ponding)[cell];
    // The first wet cell stands for all, as they share one level: a bed at 500 m under 1500 mm
    // gives 501.5 m. When none is wet, the volume is 0.
    if (depth > 0) return VolumeBelow(cell.bed + depth / 1000.0, sorted_beds_, cell_area_);
  }
  return 0;
}

void Lake::SetPonding(double volume) {
  // Each listed cell is rewritten, so that VolumeFromPonding finds the same level in whichever wet
  // one comes first. At a level of 501.5 m a bed at 500 m gets 1500 mm, and one at the level or
  // above it gets 0.
  const double level = LevelHolding(volume, sorted_beds_, cell_area_);
  for (const LakeCell& cell : cells_) {
    (*grids_.ponding)[cell] = level > cell.bed ? static_cast<float>((level - cell.bed) * 1000) : 0;
  }
}

double Lake::WetArea(double volume) const {
  const double level = LevelHolding(volume, sorted_beds_, cell_area_);
  // A bed right at the level counts as dry, as in SetPonding: beds at 500, 501 and 502 m with a
  // level of 501 m give one wet cell.
  const auto first_dry = std::lower_bound(sorted_beds_.begin(), sorted_beds_.end(), level);
  return cell_area_ * static_cast<double>(first_dry - sorted_beds_.begin());
}

}  // namespace zoravi
