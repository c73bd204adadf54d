#include "soil/soil_cells.h"

#include <algorithm>
#include <utility>

#include "framework/base/vectorised.h"
#include "soil/capillary_fault.h"

namespace zoravi {
namespace {

/// The water that enters and leaves the cells of a row, by column.
struct FluxRow {
  float* water;
  const float* infiltration_excess;
  const float* solid_snow;
  float* direct_runoff;
  float* peak_flow;
  float* interflow;
  float* deficit;
  float* recharge;
  float* leakage;
};

void BalanceOpenCell(int column, const SoilRow& soil, const FluxRow& row,
                     const SoilSubbasin& subbasin) {
  SoilStores stores = soil.StoresAt(column);
  const GroundInput input{.water = row.water[column],
                          .infiltration_excess = row.infiltration_excess[column],
                          .solid_snow = row.solid_snow[column]};
  const SoilFluxes fluxes =
      BalanceCell(stores, input, subbasin.mean_deficit, soil.ColumnAt(column), subbasin.parameters);
  soil.SetStores(column, stores);
  row.water[column] = fluxes.infiltration;
  row.direct_runoff[column] = fluxes.direct_runoff;
  row.peak_flow[column] = std::max(row.peak_flow[column], fluxes.direct_runoff);
  row.interflow[column] = fluxes.interflow;
  row.deficit[column] = stores.deficit;
  row.recharge[column] = fluxes.recharge;
  row.leakage[column] = fluxes.leakage;
}

// The arguments are copies, so that the compiler knows that no store changes them.
ZORAVI_VECTORISED void BalanceOpenCells(int row, RowExtent span, SoilRow soil, FluxRow fluxes,
                                        SoilSubbasin subbasin) {
  ForEachIndependentCell(row, span,
                         [&](Cell cell) { BalanceOpenCell(cell.column, soil, fluxes, subbasin); });
}

/// Under a lake or a glacier nothing flows. The cell counts toward the mean deficit with the share
/// that it was given, since its own deficit of 0 would add water to the subbasin in every step.
void BalanceCoveredCell(int column, const SoilRow& soil, const FluxRow& row,
                        const SoilSubbasin& subbasin) {
  soil.SetStores(column, kCoveredSoil);
  row.direct_runoff[column] = row.peak_flow[column] = row.interflow[column] = 0;
  row.recharge[column] = row.leakage[column] = 0;
  row.deficit[column] = subbasin.mean_deficit - soil.ColumnAt(column).deficit_offset;
}

ZoneMap MapStretches(const Zoning& zoning, const SoilInputs& inputs) {
  const auto zone_of = [&](Cell cell) {
    return 2 * zoning.map.ZoneOf(cell) + (inputs.IsCovered(cell) ? 1 : 0);
  };
  return {inputs.raster, 2 * zoning.list.size(), zone_of, nullptr};
}

/// The weights of the open cells and of all cells, by subbasin, summed as the stored mean deficit
/// is read.
std::vector<ZoneTotal> OpenArea(const Zoning& zoning, const SoilInputs& inputs) {
  ZoneSums open(zoning.map);
  std::vector<float> open_row(inputs.raster.columns() + 1);
  for (int row = 1; row <= inputs.raster.rows(); ++row) {
    ForEachValidCell(inputs.raster, row,
                     [&](Cell cell) { open_row[cell.column] = inputs.IsCovered(cell) ? 0 : 1; });
    open.SumRow(row, open_row.data());
  }
  const std::span<const ZoneTotal> totals = open.Collect();
  return {totals.begin(), totals.end()};
}

}  // namespace

SoilCells::SoilCells(const Parts& parts)
    : parts_(parts),
      stretches_(MapStretches(parts.zoning, parts.inputs)),
      zeros_(parts.inputs.raster.columns() + 1),
      scratch_({zeros_, zeros_, zeros_, zeros_}),
      interflow_(parts.zoning.map),
      deficit_(parts.zoning.map),
      recharge_(parts.zoning.map),
      leakage_(parts.zoning.map),
      means_(parts.zoning.list.size()),
      open_area_(OpenArea(parts.zoning, parts.inputs)),
      deficit_changes_(parts.zoning.list.size()) {}

void SoilCells::BalanceRow(int row, std::span<const SoilSubbasin> subbasins,
                           const Grid* infiltration_excess) {
  try {
    BalanceCells(row, subbasins, infiltration_excess);
  } catch (const CapillaryFault& fault) {
    const std::lock_guard lock(fault_guard_);
    if (!first_fault_ || row < first_fault_->first) first_fault_.emplace(row, fault);
  }
}

std::span<const CellMeans> SoilCells::TakeMeans() {
  if (first_fault_) FailOnCapillaryFault(first_fault_->second);
  parts_.flow_times.Advance();

  const auto take_means = [&](ZoneSums& sums, double CellMeans::*mean) {
    const std::span<const ZoneTotal> totals = sums.Collect();
    for (std::size_t index = 0; index < totals.size(); ++index) {
      means_[index].*mean = totals[index].Mean();
    }
  };
  take_means(interflow_, &CellMeans::interflow);
  take_means(deficit_, &CellMeans::deficit);
  take_means(recharge_, &CellMeans::recharge);
  take_means(leakage_, &CellMeans::leakage);
  for (int index = 0; index < std::ssize(means_); ++index) {
    means_[index].arriving_runoff = parts_.flow_times.Arriving(index);
  }
  return means_;
}

void SoilCells::SettleDeficits(std::span<const SoilSubbasin> subbasins,
                               std::span<const float> old_deficits) {
  // The mean over the open cells of their deficit plus their offset, with the covered cells at the
  // mean of the step before less their offset, is what the cells gave the subbasin.
  for (std::size_t index = 0; index < subbasins.size(); ++index) {
    const ZoneTotal& area = open_area_[index];
    deficit_changes_[index] = 0;
    if (subbasins[index].is_glacier || area.sum <= 0) continue;
    const double covered = area.weight - area.sum;
    const double open_mean =
        (means_[index].deficit * area.weight - covered * old_deficits[index]) / area.sum;
    deficit_changes_[index] = static_cast<float>(subbasins[index].mean_deficit - open_mean);
  }
  Result& deficit = parts_.grids.deficit;
  ForEachRow(parts_.inputs.raster, [&](int row) {
    for (const ZoneSpan& span : stretches_.spans(row)) {
      if (span.zone % 2 != 0) continue;
      const float added = deficit_changes_[span.zone / 2];
      for (int column = span.first; column <= span.last; ++column) deficit[row][column] += added;
    }
  });
}

void SoilCells::BalanceCells(int row, std::span<const SoilSubbasin> subbasins,
                             const Grid* infiltration_excess) {
  const SoilInputs& inputs = parts_.inputs;
  SoilGrids& grids = parts_.grids;
  RowScratch& scratch = scratch_.Local();
  const auto row_of = [&](const Grid* grid) { return grid ? (*grid)[row] : zeros_.data(); };
  const SoilRow soil(row, inputs, grids, scratch.root_depth);
  const FluxRow fluxes{.water = inputs.water[row],
                       .infiltration_excess = row_of(infiltration_excess),
                       .solid_snow = row_of(inputs.solid_snow),
                       .direct_runoff = grids.direct_runoff[row],
                       .peak_flow = grids.peak_flow[row],
                       .interflow = grids.interflow[row],
                       .deficit = scratch.deficit.data(),
                       .recharge = scratch.recharge.data(),
                       .leakage = scratch.leakage.data()};

  for (const ZoneSpan& span : stretches_.spans(row)) {
    const SoilSubbasin& subbasin = subbasins[span.zone / 2];
    if (span.zone % 2 == 0) {
      CheckWettedShares(row, span, soil, subbasin);
      BalanceOpenCells(row, span, soil, fluxes, subbasin);
      continue;
    }
    for (int column = span.first; column <= span.last; ++column) {
      BalanceCoveredCell(column, soil, fluxes, subbasin);
      TakeSurfaceWater({row, column}, infiltration_excess);
    }
  }

  parts_.flow_times.SumRow(row, fluxes.direct_runoff);
  RowSumsInPairs pairs(row);
  pairs.Add(interflow_, fluxes.interflow);
  pairs.Add(deficit_, fluxes.deficit);
  pairs.Add(recharge_, fluxes.recharge);
  pairs.Add(leakage_, fluxes.leakage);
  parts_.statistics.SumRow(pairs, inputs, grids);
  pairs.Finish();
  grids.TakeRow(row);
}

/// A lake takes all the water on its cell. That on a glacier is the snow model's to count. The
/// excess stays as the infiltration left it, for its outputs: each step sets it anew.
void SoilCells::TakeSurfaceWater(Cell cell, const Grid* infiltration_excess) {
  const SoilInputs& inputs = parts_.inputs;
  const float excess = infiltration_excess ? (*infiltration_excess)[cell] : 0;
  if (inputs.IsLake(cell)) (*inputs.lakes.ponding)[cell] += inputs.water[cell] + excess;
}

}  // namespace zoravi
