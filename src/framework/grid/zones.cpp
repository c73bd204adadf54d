/*
 * Sums quantities over zones so that the result does not depend on which thread took which row. A
 * ZoneMap cuts each row into spans of one zone and gives each pair of row and zone a slot of its
 * own. ZoneSums keeps a partial sum per slot, so rows can be summed in parallel without sharing
 * any, and Collect then adds the slots of each zone in row order. Collect must wait until the work
 * on the rows has ended.
 */
#include "framework/grid/zones.h"

#include <algorithm>
#include <array>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

// AddLanes folds exactly 16 lanes, with its 8 and 4 written out, so the two must change together.
// Another number of lanes would also round the sums differently.
constexpr int kLanes = 16;

/// Adds up partial sums in a fixed order, with what is left over after them.
double AddLanes(std::array<double, kLanes>& lanes, double rest) {
  // Floating-point addition depends on its order, so the folding is spelled out: lane 0 ends up
  // with lanes 0, 8, 4 and 12, and likewise for lanes 1 to 3.
  for (int lane = 0; lane < 8; ++lane) lanes[lane] += lanes[lane + 8];
  for (int lane = 0; lane < 4; ++lane) lanes[lane] += lanes[lane + 4];
  return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]) + rest;
}

/// Adds term(quantity, column) over a span for each quantity, in a fixed number of interleaved
/// partial sums, which vector instructions of any width compute alike. Each quantity keeps its own
/// order of additions; those of several quantities overlap in the processor.
template <int kQuantities, typename Term>
std::array<double, kQuantities> SumOverSpan(RowExtent span, Term term) {
  std::array<std::array<double, kLanes>, kQuantities> lanes{};
  std::ptrdiff_t column = span.first;
  // Whole blocks only: for columns 5 to 40, blocks start at 5 and 21, and columns 37 to 40 are
  // left for the loop below.
  for (; column + kLanes - 1 <= span.last; column += kLanes) {
    for (int quantity = 0; quantity < kQuantities; ++quantity) {
#pragma omp simd
      for (int lane = 0; lane < kLanes; ++lane) {
        lanes[quantity][lane] += term(quantity, column + lane);
      }
    }
  }
  std::array<double, kQuantities> rests{};
  for (; column <= span.last; ++column) {
    for (int quantity = 0; quantity < kQuantities; ++quantity) {
      rests[quantity] += term(quantity, column);
    }
  }
  std::array<double, kQuantities> sums{};
  for (int quantity = 0; quantity < kQuantities; ++quantity) {
    sums[quantity] = AddLanes(lanes[quantity], rests[quantity]);
  }
  return sums;
}

template <int kQuantities>
void SumSpansOf(std::span<const ZoneSpan> spans, std::array<const float*, kQuantities> values,
                const float* weights, std::array<double*, kQuantities> slots) {
  const auto plain = [=](int quantity, std::ptrdiff_t column) {
    return double{values[quantity][column]};
  };
  // The value is already a double here, so the product with the weight is formed in double
  // precision.
  const auto weighted = [=](int quantity, std::ptrdiff_t column) {
    return plain(quantity, column) * weights[column];
  };
  for (const ZoneSpan& span : spans) {
    const std::array<double, kQuantities> sums =
        weights ? SumOverSpan<kQuantities>(span, weighted) : SumOverSpan<kQuantities>(span, plain);
    for (int quantity = 0; quantity < kQuantities; ++quantity) {
      // Added, not assigned, because a zone that is interrupted within a row has several spans
      // with one slot. The caller must therefore clear the row's slots first.
      slots[quantity][span.slot] += sums[quantity];
    }
  }
}

ZORAVI_VECTORISED void SumSpans(std::span<const ZoneSpan> spans, const float* values,
                                const float* weights, double* slots) {
  SumSpansOf<1>(spans, {values}, weights, {slots});
}

ZORAVI_VECTORISED void SumSpansOfTwo(std::span<const ZoneSpan> spans,
                                     std::array<const float*, 2> values, const float* weights,
                                     std::array<double*, 2> slots) {
  SumSpansOf<2>(spans, values, weights, slots);
}

}  // namespace

// A binary search, which relies on the ascending codes. With codes 2, 5 and 9, code 5 gives index
// 1, while 6 stops at the 9 and gives nothing.
std::optional<int> ZoneList::IndexOf(int code) const {
  const auto found = std::partition_point(records.begin(), records.end(),
                                          [=](const ZoneRecord& zone) { return zone.code < code; });
  if (found == records.end() || found->code != code) return std::nullopt;
  return static_cast<int>(found - records.begin());
}

ZoneMap::ZoneMap(const Raster& raster, int zone_count, const std::function<int(Cell)>& zone_of,
                 const Grid* weights)
    : spans_(raster.rows() + 1),
      row_slots_(raster.rows() + 2),
      cell_counts_(zone_count),
      zone_weights_(zone_count) {
  // The weights must be in place before the rows are mapped, since MapRow adds them up. The rows
  // must go from north to south, as each one starts at the slot count that the row before it left.
  TakeWeights(raster, weights);
  std::vector<int> latest_slots(zone_count, -1);
  for (int row = 1; row <= raster.rows(); ++row) MapRow(raster, row, zone_of, latest_slots);
  OrderSlotsByZone();
}

// A counting sort that keeps the slots of a zone in ascending order, and so from north to south.
// With slots in zones 1, 0, 1, the starts become 0, 1, 3 and the order becomes slots 1, 0, 2.
void ZoneMap::OrderSlotsByZone() {
  zone_slot_starts_.assign(zone_count() + 1, 0);
  for (const int zone : slot_zones_) ++zone_slot_starts_[zone + 1];
  for (int zone = 0; zone < zone_count(); ++zone) {
    zone_slot_starts_[zone + 1] += zone_slot_starts_[zone];
  }
  std::vector<int> next(zone_slot_starts_.begin(), zone_slot_starts_.end() - 1);
  slots_by_zone_.resize(slot_zones_.size());
  for (std::size_t slot = 0; slot < slot_zones_.size(); ++slot) {
    slots_by_zone_[next[slot_zones_[slot]]++] = static_cast<int>(slot);
  }
}

ZoneMap::ZoneMap(const Raster& raster, const ZoneList& list, const Grid& codes, const Grid* weights)
    : ZoneMap(
          raster, list.size(),
          [&](Cell cell) { return list.IndexOf(static_cast<int>(codes[cell])).value(); }, weights) {
}

// Finds the first span that does not end west of the cell. The cell must be valid: one in a gap
// would get the zone of the next span, and east of the last span there is none to read.
int ZoneMap::ZoneOf(Cell cell) const {
  const std::span<const ZoneSpan> row = spans(cell.row);
  const auto ends_before = [=](const ZoneSpan& span) { return span.last < cell.column; };
  return std::partition_point(row.begin(), row.end(), ends_before)->zone;
}

void ZoneMap::TakeWeights(const Raster& raster, const Grid* weights) {
  if (weights == nullptr) return;
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    const float weight = CellWeight((*weights)[cell]);
    if (weight == 1) return;
    // The grid is made at the first weight other than 1; the cells passed before it weigh 1, which
    // is what NewGrid fills in. While it stays empty, the sums skip the multiplication.
    if (cell_weights_.empty()) cell_weights_ = raster.NewGrid(1);
    cell_weights_[cell] = weight;
  });
}

void ZoneMap::MapRow(const Raster& raster, int row, const std::function<int(Cell)>& zone_of,
                     std::vector<int>& latest_slots) {
  std::vector<ZoneSpan>& found = spans_[row];
  ForEachValidCell(raster, row, [&](Cell cell) {
    const int zone = zone_of(cell);
    // Slots of earlier rows, and the initial -1, lie below the row's first slot. If that is 7, a
    // zone last seen in slot 5 gets a new slot, and one with slot 8 keeps it.
    if (latest_slots[zone] < row_slots_[row]) {
      latest_slots[zone] = static_cast<int>(slot_zones_.size());
      slot_zones_.push_back(zone);
    }
    // A gap of invalid cells starts a new span even within one zone, so that sums along a span
    // never meet a no-data cell.
    if (found.empty() || found.back().zone != zone || found.back().last != cell.column - 1) {
      found.push_back({{cell.column, cell.column}, zone, latest_slots[zone]});
    }
    found.back().last = cell.column;
    cell_counts_[zone] += 1;
    zone_weights_[zone] += cell_weights_.empty() ? 1 : cell_weights_[cell];
  });
  row_slots_[row + 1] = static_cast<int>(slot_zones_.size());
}

ZoneSums::ZoneSums(const ZoneMap& map)
    : map_(&map), slots_(map.slot_zones_.size()), totals_(map.zone_count()) {}

// The slots of a row are contiguous and belong to it alone. Rows that are not summed again keep
// their former sums, and Collect counts them in.
void ZoneSums::ClearRow(int row) {
  std::fill(slots_.begin() + map_->row_slots_[row], slots_.begin() + map_->row_slots_[row + 1], 0);
}

const float* ZoneSums::RowWeights(int row) const {
  const Grid& weights = map_->cell_weights_;
  return weights.empty() ? nullptr : weights[row];
}

void ZoneSums::SumRow(int row, const float* values) {
  ClearRow(row);
  SumSpans(map_->spans(row), values, RowWeights(row), slots_.data());
}

void ZoneSums::SumRows(int row, ZoneSums& first, const float* first_values, ZoneSums& second,
                       const float* second_values) {
  // Only a shared map gives both quantities the same spans, weights and slot numbers. The two must
  // be different objects, or both rows would add up in the same slots.
  if (first.map_ != second.map_) {
    first.SumRow(row, first_values);
    second.SumRow(row, second_values);
    return;
  }
  first.ClearRow(row);
  second.ClearRow(row);
  SumSpansOfTwo(first.map_->spans(row), {first_values, second_values}, first.RowWeights(row),
                {first.slots_.data(), second.slots_.data()});
}

// Nothing is summed until a partner comes: of three quantities, the second completes the first
// pair, and the third waits for Finish.
void RowSumsInPairs::Add(ZoneSums& sums, const float* values) {
  if (waiting_ == nullptr) {
    waiting_ = &sums;
    waiting_values_ = values;
    return;
  }
  ZoneSums::SumRows(row_, *waiting_, waiting_values_, sums, values);
  waiting_ = nullptr;
}

void RowSumsInPairs::Finish() {
  if (waiting_ != nullptr) waiting_->SumRow(row_, waiting_values_);
  waiting_ = nullptr;
}

// Each zone's sum is a chain of additions of its own, from north to south, which the processor
// keeps in a register.
std::span<const ZoneTotal> ZoneSums::Collect() {
  const std::vector<int>& starts = map_->zone_slot_starts_;
  const std::vector<int>& order = map_->slots_by_zone_;
  for (int zone = 0; zone < map_->zone_count(); ++zone) {
    double sum = 0;
    // `order` lists the slots of a zone by row, which fixes the order of additions. A zone without
    // cells has no slots and gets a sum of 0.
    for (int k = starts[zone]; k < starts[zone + 1]; ++k) sum += slots_[order[k]];
    totals_[zone] = {
        .cell_count = map_->cell_count(zone), .sum = sum, .weight = map_->weight(zone)};
  }
  return totals_;
}

}  // namespace zoravi
