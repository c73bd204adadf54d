#include "config/landuse/daily_albedo.h"

#include "framework/grid/walk.h"

namespace zoravi {

DailyLanduseAlbedo::DailyLanduseAlbedo(const RunContext& run, const LanduseGrids& grids)
    : run_(run),
      grids_(grids),
      albedo_(run.raster.NewGrid(run.raster.nodata())),
      seasons_(run.raster, grids, 1) {}

void DailyLanduseAlbedo::Begin(const ModelDate& date) {
  // The phenology moves on at the end of a day, which need not be the last step of its date.
  const bool known = last_step_ && IsSameDay(*last_step_, date) && !run_.time.EndsDay(*last_step_);
  renews_ = !known && !grids_.layers().empty();
  if (renews_) {
    day_ = JulianDayOfDate(date);
    seasons_.Find(date);
  }
  last_step_ = date;
}

void DailyLanduseAlbedo::RenewRow(int row) {
  if (!renews_) return;
  const LanduseLayer& top = grids_.layers().front();
  ForEachValidCell(run_.raster, row, [&](Cell cell) {
    if (const SeasonalValues* shared = seasons_.At(top, cell)) {
      albedo_[cell] = shared->albedo;
    } else if (const LanduseTableEntry* entry = grids_.EntryAt(top, cell)) {
      albedo_[cell] = grids_.SeasonAt(*entry, top, cell, day_).Value(&Fixpoint::albedo);
    }
  });
}

}  // namespace zoravi
