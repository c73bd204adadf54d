#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "framework/grid/raster.h"

namespace zoravi {

inline constexpr int kLargestZoneCode = 32767;
inline constexpr int kMostZones = 16000;

struct ZoneRecord {
  int code = 0;
  double cell_count = 0;
  double weight = 0;  // sum of the relative cell areas
  double share = 0;   // of the weight of all zones
};

/// The zones (subbasins) of a zone grid in ascending order of their codes, indexed from 0.
struct ZoneList {
  std::vector<ZoneRecord> records;
  double total_area = 0;  // km²

  int size() const { return static_cast<int>(records.size()); }
  const ZoneRecord& operator[](int index) const { return records[index]; }
  std::optional<int> IndexOf(int code) const;
};

/// Neighbouring valid cells of one row that lie in the same zone.
struct ZoneSpan : RowExtent {
  int zone;
  int slot;  // the spans of one row and zone share a slot of ZoneSums
};

/// Which zone each valid cell lies in, kept as spans along the rows, and what each cell weighs. Any
/// division of the valid cells into numbered classes can be mapped.
class ZoneMap {
 public:
  ZoneMap() = default;
  /// `zone_of` gives a valid cell's zone, from 0 to `zone_count` - 1. Without `weights` every cell
  /// weighs 1, and so does a cell with a weight of -9999 or less.
  ZoneMap(const Raster& raster, int zone_count, const std::function<int(Cell)>& zone_of,
          const Grid* weights);
  /// The map of the zones in `list`, whose codes `codes` holds on every valid cell.
  ZoneMap(const Raster& raster, const ZoneList& list, const Grid& codes, const Grid* weights);

  int zone_count() const { return static_cast<int>(cell_counts_.size()); }
  std::span<const ZoneSpan> spans(int row) const { return spans_[row]; }
  /// The zone of a valid cell. A search: loops go along the spans instead.
  int ZoneOf(Cell cell) const;
  double cell_count(int zone) const { return cell_counts_[zone]; }
  double weight(int zone) const { return zone_weights_[zone]; }

 private:
  friend class ZoneSums;

  void MapRow(const Raster& raster, int row, const std::function<int(Cell)>& zone_of,
              std::vector<int>& latest_slots);
  void TakeWeights(const Raster& raster, const Grid* weights);
  void OrderSlotsByZone();

  std::vector<std::vector<ZoneSpan>> spans_;
  std::vector<int> slot_zones_;
  std::vector<int> row_slots_;  // the first slot of each row, and the slot count at the end
  // The slots of each zone from north to south: those of zone k begin at zone_slot_starts_[k].
  std::vector<int> slots_by_zone_;
  std::vector<int> zone_slot_starts_;
  std::vector<double> cell_counts_;
  std::vector<double> zone_weights_;
  Grid cell_weights_;  // empty when every cell weighs 1
};

/// What the cells of a zone add up to.
struct ZoneTotal {
  double cell_count = 0;
  double sum = 0;  // of value times weight
  double weight = 0;

  double Mean() const { return cell_count > 0 ? sum / weight : 0; }
  ZoneTotal& operator+=(const ZoneTotal& other) {
    cell_count += other.cell_count;
    sum += other.sum;
    weight += other.weight;
    return *this;
  }
};

/// The weighted sum of a quantity over each zone. Rows are summed apart, from any thread and best
/// while they are still in the cache, and are then added from north to south: the totals do not
/// depend on the number of threads.
class ZoneSums {
 public:
  /// `map` must outlive the sums.
  explicit ZoneSums(const ZoneMap& map);

  /// Takes the values of a row, indexed by column, in place of those it had before.
  void SumRow(int row, const float* values);
  /// The same for the rows of two quantities, which go along the spans together when both have
  /// the same map. That is faster than one after the other, and gives the same sums.
  static void SumRows(int row, ZoneSums& first, const float* first_values, ZoneSums& second,
                      const float* second_values);
  /// The totals by zone, valid until the next call.
  std::span<const ZoneTotal> Collect();

 private:
  void ClearRow(int row);
  const float* RowWeights(int row) const;

  const ZoneMap* map_;
  std::vector<double> slots_;
  std::vector<ZoneTotal> totals_;
};

/// Takes rows of several quantities as they come, and sums them two at a time with
/// ZoneSums::SumRows. It serves one row, in one call.
class RowSumsInPairs {
 public:
  explicit RowSumsInPairs(int row) : row_(row) {}

  int row() const { return row_; }
  /// `sums` and `values` must stay until the pair is complete, or until Finish.
  void Add(ZoneSums& sums, const float* values);
  /// Sums the row that is left without a partner.
  void Finish();

 private:
  int row_;
  ZoneSums* waiting_ = nullptr;
  const float* waiting_values_ = nullptr;
};

}  // namespace zoravi
