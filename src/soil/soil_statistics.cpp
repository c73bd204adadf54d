/*
 * Writes the statistics of the subbasins for each time step. Flows and deficits come ready from
 * the subbasins, while the three stores are summed from the cells: SumRow adds them up row by row,
 * and Record collects the sums and closes the series. The Series constants index `series_`, so the
 * constructor must add the series in the order of those constants.
 */
#include "soil/soil_statistics.h"

#include <algorithm>

namespace zoravi {

SoilStatistics::SoilStatistics(const SoilSettings& settings, const Zoning& subbasins,
                               const RunContext& run, const std::string& module)
    : root_filling_(subbasins.map),
      unsaturated_store_(subbasins.map),
      interflow_store_(subbasins.map),
      values_(subbasins.list.size()) {
  const auto add = [&](const StatisticSettings& file, std::string title) {
    series_.emplace_back(file, StatisticHeading{std::move(title), module, 5}, subbasins.list,
                         run.output_list, run.out);
  };
  const SoilSettings::Statistics& files = settings.statistics;
  add(files.direct_runoff, "gebildeter Direktabfluss in mm je Zone (QD)");
  add(files.subsurface_runoff, "gebildeter Interflow in mm je Zone (Summe aus QBB, QB und QI)");
  add(files.baseflow, "gebildeter schneller Basisabfluss in mm je Zone (Summe aus QBB und QB)");
  // Without the delayed baseflow, default settings hold its place, because leaving the series out
  // would shift the index of the ones behind it.
  add(settings.has_delayed_baseflow ? files.delayed_baseflow : StatisticSettings(),
      "gebildeter verzoegerter Basisabfluss in mm je Zone (QBB)");
  add(files.runoff, "gebildeter Gesamtabfluss in mm je Zone (Summe aus QBB, QB, QI und QD)");
  add(files.root_filling, "Bodenspeicher in 1/1 je Zone ");
  add(files.unsaturated_store, "Drainspeicher in mm je Zone ");
  add(files.interflow_store, "Interflowspeicher in mm je Zone ");
  add(files.deficit, "Saettigungsdefizit in mm je Zone  ");
}

void SoilStatistics::SumRow(RowSumsInPairs& pairs, const SoilInputs& inputs,
                            const SoilGrids& grids) {
  const int row = pairs.row();
  const auto sum = [&](Series series, ZoneSums& sums, const Grid& grid) {
    // Record makes the same test before it collects, so a series that is not active is neither
    // summed nor closed.
    if (series_[series].IsActive()) pairs.Add(sums, grid[row]);
  };
  sum(kRootFilling, root_filling_, inputs.root_filling);
  sum(kUnsaturatedStore, unsaturated_store_, grids.unsaturated_store.grid());
  sum(kInterflowStore, interflow_store_, grids.interflow_store.grid());
}

void SoilStatistics::Record(const ModelDate& date, std::span<const SoilSubbasin> subbasins,
                            std::span<const float> runoff) {
  // `values_` is shared by these calls and overwritten by each, so a series has to be closed
  // before the next one is worked out. Its length is the number of subbasins, which `subbasins`
  // must not exceed.
  const auto close = [&](Series series, float (*value)(const SoilSubbasin&)) {
    std::transform(subbasins.begin(), subbasins.end(), values_.begin(), value);
    series_[series].CloseStep(date, values_);
  };
  const auto close_sums = [&](Series series, ZoneSums& sums) {
    if (series_[series].IsActive()) series_[series].CloseStep(date, sums.Collect());
  };
  close(kDirectRunoff, [](auto& basin) { return basin.direct_runoff; });
  // The sums overlap on purpose of their titles: an interflow of 1.2 mm, a baseflow of 0.5 and a
  // delayed one of 0.1 give 1.8 here and 0.6 in the baseflow series.
  close(kSubsurfaceRunoff,
        [](auto& basin) { return basin.interflow + basin.baseflow + basin.delayed_baseflow; });
  close(kBaseflow, [](auto& basin) { return basin.baseflow + basin.delayed_baseflow; });
  close(kDelayedBaseflow, [](auto& basin) { return basin.delayed_baseflow; });
  // Taken from the runoff vector and not from the subbasins, because the soil model does not set
  // the entries of glacier subbasins in a step.
  series_[kRunoff].CloseStep(date, runoff);
  close_sums(kUnsaturatedStore, unsaturated_store_);
  close_sums(kInterflowStore, interflow_store_);
  close(kDeficit, [](auto& basin) { return basin.mean_deficit; });
  close_sums(kRootFilling, root_filling_);
}

void SoilStatistics::FlushBuffers() {
  for (ZonalStatistic& series : series_) series.FlushBuffer();
}

}  // namespace zoravi
