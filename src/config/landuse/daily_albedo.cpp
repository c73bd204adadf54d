#include "config/landuse/daily_albedo.h"

#include <memory>
#include <optional>

#include "config/landuse/shared_seasons.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

void ComputeAlbedo(const Raster& raster, const LanduseGrids& grids, const SharedSeasons& seasons,
                   int day, Grid& albedo) {
  const LanduseLayer& top = grids.layers().front();
  ForEachValidCell(raster, [&](Cell cell) {
    if (const SeasonalValues* shared = seasons.At(top, cell)) {
      albedo[cell] = shared->albedo;
    } else if (const LanduseTableEntry* entry = grids.EntryAt(top, cell)) {
      albedo[cell] = grids.SeasonAt(*entry, top, cell, day).Value(&Fixpoint::albedo);
    }
  });
}

}  // namespace

LanduseAlbedo DailyLanduseAlbedo(const RunContext& run, const LanduseGrids& grids) {
  struct Memory {
    Grid albedo;
    SharedSeasons seasons;
    std::optional<ModelDate> last_step{};
  };
  const auto memory = std::make_shared<Memory>(
      Memory{run.raster.NewGrid(run.raster.nodata()), SharedSeasons(run.raster, grids, 1)});

  return [&run, &grids, memory](const ModelDate& date) -> const Grid& {
    // The phenology moves on at the end of a day, which need not be the last step of its date.
    const std::optional<ModelDate>& last = memory->last_step;
    const bool known = last && IsSameDay(*last, date) && !run.time.EndsDay(*last);
    if (!known && !grids.layers().empty()) {
      const int day = JulianDayOfDate(date);
      memory->seasons.Find(date);
      ComputeAlbedo(run.raster, grids, memory->seasons, day, memory->albedo);
    }
    memory->last_step = date;
    return memory->albedo;
  };
}

}  // namespace zoravi
