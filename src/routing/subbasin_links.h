#pragma once

#include <optional>
#include <span>
#include <vector>

#include "routing/routing_subbasin.h"

// What the network offers to a model that works beside it. No run asks for it.

namespace zoravi {

/// How the subbasins hang together, by their indices in the soil model.
struct SubbasinLinks {
  std::vector<int> tributaries;                // in the order of the channels
  std::vector<std::optional<int>> downstream;  // by subbasin: the one that it drains into
  std::vector<int> routing_numbers;            // by subbasin: from 1, or 0 without a description
};

SubbasinLinks LinksOf(std::span<const RoutingSubbasin> network, int subbasin_count);

/// The number of storage cells in the largest channel.
int MaxStorageCells(std::span<const RoutingSubbasin> network);

/// Tables by subbasin that the network keeps for such a model, and does not change.
struct SubbasinExchange {
  explicit SubbasinExchange(int subbasin_count)
      : tracer_table_a(subbasin_count), tracer_table_b(subbasin_count) {}

  std::span<const float> exchange_table;  // owned by the other model
  std::vector<float> tracer_table_a;
  std::vector<float> tracer_table_b;
};

}  // namespace zoravi
