#pragma once

#include <optional>

#include "config/landuse/landuse_albedo.h"
#include "config/landuse/landuse_grids.h"
#include "config/landuse/shared_seasons.h"

namespace zoravi {

/// The albedo of the top layer, computed once for each day.
class DailyLanduseAlbedo final : public LanduseAlbedo {
 public:
  /// Both arguments must outlive it.
  DailyLanduseAlbedo(const RunContext& run, const LanduseGrids& grids);

  void Begin(const ModelDate& date) override;
  void RenewRow(int row) override;
  const Grid& grid() const override { return albedo_; }

 private:
  const RunContext& run_;
  const LanduseGrids& grids_;
  Grid albedo_;
  SharedSeasons seasons_;
  std::optional<ModelDate> last_step_;
  bool renews_ = false;  // in this step
  int day_ = 0;          // the Julian day of the step
};

}  // namespace zoravi
