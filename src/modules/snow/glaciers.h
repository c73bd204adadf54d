#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/process/result.h"
#include "framework/process/subbasin_runoff.h"
#include "modules/snow/snow_inputs.h"

namespace zoravi {

/// The glacier subbasins of a run. Their water bypasses the soil: melted ice, the water from firn
/// and the water from snow on ice each pass a linear storage of the subbasin.
class Glaciers {
 public:
  /// `snow_outflow` is the grid of the snow model that feeds the snow storage.
  Glaciers(RunContext& run, const std::string& module, const GlacierInputs& inputs,
           const Grid& snow_outflow);

  bool Covers(Cell cell) const { return (*inputs_.surface)[cell] > run_.raster.nodata(); }
  void SetRunoffTarget(SubbasinRunoff& target);

  void StartStep(const ModelDate& date, float steps_per_day) {
    index_ = GlacierMeltIndices(inputs_.settings.melt, date, steps_per_day);
  }
  /// Sets the ice and firn melt of a cell, and gives the outflow that is left for its snow cover.
  SnowOutflow Melt(Cell cell, const SnowPackParameters& snow, float temperature, SnowPack& pack) {
    const bool is_firn = (*inputs_.surface)[cell] == 2;
    const float radiation = inputs_.global_radiation ? (*inputs_.global_radiation)[cell] : 0;
    const GlacierOutflow outflow = MeltGlacier(snow, index_, is_firn, temperature, radiation, pack);
    firn_melt_[cell] = outflow.firn;
    ice_melt_[cell] = outflow.ice;
    return outflow.snow;
  }
  /// Takes a row that is computed. One without glacier cells may be left out.
  void SumRow(int row);
  /// For a row without glacier: only the outputs of the melt grids take it.
  void TakeRow(int row) {
    firn_melt_.TakeRow(row);
    ice_melt_.TakeRow(row);
  }
  /// Routes the water of the step, hands the runoff over and writes the outputs that are due.
  void EndStep(const ModelDate& date);
  void FlushBuffers();

  /// The outflows of the storages at the end of the last step, as the storage content file keeps
  /// them behind the soil model's section.
  std::string StoredSection() const;
  /// Goes on from the outflows of the section that follows the first soil model's section of the
  /// storage content file `text`. Without one, the storages start from the initial outflows.
  void ReadStoredSection(std::string_view text, const std::string& path);

 private:
  struct Subbasin {
    BySurface<LinearStorage> storages;
    int target_index = 0;  // among the subbasins of the soil model
  };

  void FindSubbasins();
  void RouteToOutlets();

  const RunContext& run_;
  GlacierInputs inputs_;
  const Grid& snow_outflow_;
  SubbasinRunoff* target_ = nullptr;  // null without the soil model
  BySurface<MeltIndex> index_{};      // of the current step

  Result firn_melt_;  // mm per step
  Result ice_melt_;   // mm per step
  BySurface<ZoneSums> inflow_;
  ZonalStatistic runoff_statistic_;

  // By zone index. A subbasin is glacier in all its cells or in none.
  std::vector<std::optional<Subbasin>> subbasins_;
  std::vector<float> runoff_;  // mm per step; 0 outside the glaciers
};

}  // namespace zoravi
