/*
 * Derives index tables and a maximum from the finished network, by walking the sources and
 * channels of its subbasins without changing them.
 */
#include "routing/subbasin_links.h"

#include <algorithm>

namespace zoravi {

SubbasinLinks LinksOf(std::span<const RoutingSubbasin> network, int subbasin_count) {
  SubbasinLinks links;
  // Entries that the loops below do not reach keep their start values: no downstream subbasin, and
  // routing number 0.
  links.downstream.resize(subbasin_count);
  links.routing_numbers.resize(subbasin_count);
  int routing_number = 0;
  for (const RoutingSubbasin& subbasin : network) {
    links.routing_numbers[subbasin.index()] = ++routing_number;
    for (const Tributary& tributary : subbasin.tributaries) {
      for (const SubbasinId& source : tributary.sources()) {
        links.tributaries.push_back(source.index);
        links.downstream[source.index] = subbasin.index();
      }
    }
  }
  return links;
}

int MaxStorageCells(std::span<const RoutingSubbasin> network) {
  // Stays 0 when the network has no channels.
  int most = 0;
  const auto consider = [&](const auto& elements) {
    for (const auto& element : elements) {
      most = std::max(most, element.channel().table().storage_cells());
    }
  };
  for (const RoutingSubbasin& subbasin : network) {
    consider(subbasin.tributaries);
    consider(subbasin.inflows);
  }
  return most;
}

}  // namespace zoravi
