#include "soil/start_state.h"

#include <cmath>
#include <vector>

#include "framework/base/numbers.h"
#include "framework/grid/walk.h"
#include "soil/subbasins.h"

namespace zoravi {
namespace {

/// Weighted by the areas of the cells.
std::vector<double> SubbasinMeans(const Grid& grid, const Raster& raster, const Zoning& zoning) {
  ZoneSums sums(zoning.map);
  ForEachRow(raster, [&](int row) { sums.SumRow(row, grid[row]); });
  std::vector<double> means;
  for (const ZoneTotal& total : sums.Collect()) means.push_back(total.Mean());
  return means;
}

void CheckTopography(const SoilInputs& inputs, const Zoning& zoning) {
  const MemoryGrid& index = inputs.topography;
  ForEachValidCell(inputs.raster, [&](Cell cell) {
    const float value = index.data[cell];
    if (value == inputs.raster.nodata()) {
      Refuse(ExitCode::kBadSoilParameter, PlaceOf(index.file, cell), "no data",
             "a topographic index on every cell of the zone grid");
    }
    // The index is the logarithm of a length, which no terrain takes near this bound. Far beyond
    // it, one cell outweighs the mean of its subbasin, and the deficits of the others overflow.
    if (!(std::abs(value) <= kLargestInputValue)) {
      Refuse(ExitCode::kBadSoilParameter, PlaceOf(index.file, cell), fmt::format("{:g}", value),
             "a topographic index of at most 1e10 in size");
    }
  });
  for (int subbasin = 0; subbasin < zoning.list.size(); ++subbasin) {
    if (zoning.map.weight(subbasin) > 0) continue;
    Refuse(ExitCode::kNoValidCell,
           fmt::format("the grid {}, subbasin {}", kRelCellArea, zoning.list[subbasin].code),
           fmt::format("a sum of {:g}", zoning.map.weight(subbasin)), "an area above 0");
  }
}

/// The mean deficit that a stored grid stands for. Under lakes and glaciers it holds 0, which is
/// not a deficit of the cell: in the step such a cell counts with the mean less its offset. The
/// mean that goes on is the one for which this holds, and it follows from the open cells alone.
std::vector<double> StoredMeanDeficits(const SoilInputs& inputs, const Zoning& zoning,
                                       const Grid& deficit) {
  const Raster& raster = inputs.raster;
  const Grid& offsets = inputs.topography.data;
  ZoneSums counted(zoning.map);
  ZoneSums open(zoning.map);
  std::vector<float> counted_row(raster.columns() + 1);
  std::vector<float> open_row(raster.columns() + 1);
  for (int row = 1; row <= raster.rows(); ++row) {
    ForEachValidCell(raster, row, [&](Cell cell) {
      const bool covered = inputs.IsCovered(cell);
      counted_row[cell.column] = covered ? -offsets[cell] : deficit[cell];
      open_row[cell.column] = covered ? 0 : 1;
    });
    counted.SumRow(row, counted_row.data());
    open.SumRow(row, open_row.data());
  }
  const std::span<const ZoneTotal> totals = counted.Collect();
  const std::span<const ZoneTotal> open_totals = open.Collect();
  std::vector<double> means = SubbasinMeans(deficit, raster, zoning);
  for (std::size_t index = 0; index < means.size(); ++index) {
    if (open_totals[index].sum > 0) means[index] = totals[index].sum / open_totals[index].sum;
  }
  return means;
}

}  // namespace

void ConvertTopography(SoilInputs& inputs, const Zoning& zoning, float step_minutes,
                       std::span<SoilSubbasin> subbasins) {
  CheckTopography(inputs, zoning);
  Grid& topography = inputs.topography.data;
  const std::vector<double> mean_index = SubbasinMeans(topography, inputs.raster, zoning);
  for (std::size_t index = 0; index < subbasins.size(); ++index) {
    subbasins[index].saturated_baseflow =
        SaturatedBaseflow(mean_index[index], subbasins[index].parameters, step_minutes);
  }
  ForEachSubbasinCell(inputs.raster, zoning, [&](Cell cell, int index) {
    topography[cell] = static_cast<float>((topography[cell] - mean_index[index]) *
                                          subbasins[index].parameters.recession);
  });
}

void StartSubbasins(const SoilInputs& inputs, const Zoning& zoning, SoilGrids& grids,
                    std::span<SoilSubbasin> subbasins, bool deficit_is_stored) {
  const std::vector<double> deficit =
      deficit_is_stored ? StoredMeanDeficits(inputs, zoning, grids.deficit.grid())
                        : SubbasinMeans(grids.deficit.grid(), inputs.raster, zoning);
  const std::vector<double> interflow_store =
      SubbasinMeans(grids.interflow_store.grid(), inputs.raster, zoning);
  for (std::size_t index = 0; index < subbasins.size(); ++index) {
    SoilSubbasin& subbasin = subbasins[index];
    subbasin.mean_deficit = static_cast<float>(deficit[index]);
    subbasin.baseflow = Baseflow(subbasin);
    subbasin.interflow =
        static_cast<float>((1 - subbasin.parameters.interflow_retention) * interflow_store[index]);
    subbasin.delayed_baseflow = subbasin.parameters.start_delayed_baseflow;
  }
  ForEachSubbasinCell(inputs.raster, zoning, [&](Cell cell, int index) {
    grids.deficit[cell] = subbasins[index].mean_deficit - inputs.topography.data[cell];
    if (inputs.IsGlacier(cell)) subbasins[index].is_glacier = true;
  });
}

}  // namespace zoravi
