#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "framework/grid/walk.h"
#include "soil/capillary_fault.h"
#include "soil/flow_times.h"
#include "soil/soil_grids.h"
#include "soil/soil_statistics.h"
#include "soil/subbasin_balance.h"

namespace zoravi {

/// Takes the cell balance over the raster, and sums up what the cells give to their subbasins.
class SoilCells {
 public:
  /// What the walk works on. All of it must outlive the walk.
  struct Parts {
    const Zoning& zoning;
    const SoilInputs& inputs;  // with its lakes set up
    SoilGrids& grids;
    FlowTimes& flow_times;
    SoilStatistics& statistics;
  };

  explicit SoilCells(const Parts& parts);

  /// Balances the cells of a row for one step; called for every row, from the parallel walk.
  /// `infiltration_excess` may be null. A row whose capillary rise fails stops there, and the
  /// northernmost such row ends the step in TakeMeans.
  void BalanceRow(int row, std::span<const SoilSubbasin> subbasins,
                  const Grid* infiltration_excess);
  /// After the walk: the means by subbasin.
  std::span<const CellMeans> TakeMeans();
  /// After the subbasins have taken their means, which were `old_deficits` before the step: lets
  /// the deficit grid hold the state of the end of the step. The baseflow, the recharge and the
  /// input of the delayed baseflow change the saturated zone of a subbasin after its cells, and a
  /// stored grid must give the mean deficit that goes on, as StartSubbasins reads it back.
  void SettleDeficits(std::span<const SoilSubbasin> subbasins, std::span<const float> old_deficits);

 private:
  /// Values of a row that no grid keeps, by column.
  struct RowScratch {
    std::vector<float> root_depth;
    std::vector<float> deficit;  // as it counts for the subbasin
    std::vector<float> recharge;
    std::vector<float> leakage;
  };

  void BalanceCells(int row, std::span<const SoilSubbasin> subbasins,
                    const Grid* infiltration_excess);
  void TakeSurfaceWater(Cell cell, const Grid* infiltration_excess);

  Parts parts_;
  ZoneMap stretches_;  // zone 2k: the open cells of subbasin k; zone 2k + 1: its covered ones
  std::vector<float> zeros_;  // the row of a grid that is absent
  PerThread<RowScratch> scratch_;

  ZoneSums interflow_;
  ZoneSums deficit_;
  ZoneSums recharge_;
  ZoneSums leakage_;
  std::vector<CellMeans> means_;
  std::vector<ZoneTotal> open_area_;    // sum: the weight of the open cells; weight: of all
  std::vector<float> deficit_changes_;  // by subbasin, in the last step

  std::mutex fault_guard_;
  std::optional<std::pair<int, CapillaryFault>> first_fault_;  // by row
};

}  // namespace zoravi
