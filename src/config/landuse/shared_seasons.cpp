/*
 * Sorts the cells once into groups of the same land use and fixpoint days, then finds one season
 * for each group on every call of Find. The cells keep only a group number, which indexes both
 * sites_ and seasons_.
 */
#include "config/landuse/shared_seasons.h"

#include <algorithm>
#include <map>

#include "framework/grid/walk.h"

namespace zoravi {

void SharedSeasons::Find(const ModelDate& date) {
  if (!sorted_) SortCells();
  const int day = JulianDayOfDate(date);
  // Refilled in the order of sites_, or the group numbers would lead to the wrong seasons.
  seasons_.clear();
  for (const Group& group : sites_) {
    seasons_.push_back(SeasonalValues::Of(Season(*group.entry, day, group.site), date));
  }
}

// A cell whose fixpoints leave the year keeps finding its own season, which tells where it lies.
void SharedSeasons::SortCells() {
  const std::size_t layers = std::min(layer_count_, grids_.layers().size());
  // Shared by the layers, so a land use that occurs in two of them with equal days, such as key
  // {3, 120, 150}, has one group.
  std::map<std::vector<int>, int> known;  // the land use's position, then its fixpoint days
  std::vector<int> days;
  std::vector<int> key;
  for (std::size_t k = 0; k < layers; ++k) {
    const LanduseLayer& layer = grids_.layers()[k];
    Matrix<int>& groups = groups_.emplace_back(raster_.rows(), raster_.columns());
    groups.Fill(-1);
    // The cells share days, key and known, so this walk must not run in parallel.
    ForEachValidCellInOrder(raster_, [&](Cell cell) {
      const LanduseTableEntry* const entry = grids_.EntryAt(layer, cell);
      if (entry == nullptr || entry->IsDynamic()) return;
      const GrowingSite site = grids_.SiteAt(*entry, layer, cell);
      if (!FindFixpointDays(*entry, site, days)) return;
      key.assign(1, static_cast<int>(layer.landuse[cell]));
      key.insert(key.end(), days.begin(), days.end());
      const auto [place, added] = known.try_emplace(key, static_cast<int>(sites_.size()));
      if (added) sites_.push_back({entry, site});
      groups[cell] = place->second;
    });
  }
  sorted_ = true;
}

}  // namespace zoravi
