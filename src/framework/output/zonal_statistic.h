#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "framework/base/date.h"
#include "framework/base/files.h"
#include "framework/grid/zones.h"
#include "framework/output/output_settings.h"

namespace zoravi {

/// What a statcode asks for. Its thousands are the mode, the rest is the number of steps in a row.
struct Statcode {
  explicit constexpr Statcode(int code)
      : mode(code > 1000 ? code / 1000 : 0), steps_per_row(code % 1000) {}

  bool IsActive() const { return mode > 0; }
  bool ShowsAllZones() const { return mode == 2 || mode == 4; }
  bool ShowsListedZones() const { return mode == 5 || mode == 6; }
  /// The other modes add the steps of a row up.
  bool AveragesSteps() const { return mode == 1 || mode == 2 || mode == 5; }

  int mode;
  int steps_per_row;
};

/// How a statistics file presents its quantity.
struct StatisticHeading {
  static constexpr int kCompact = 99;  // as decimals: six significant digits

  std::string title{};
  std::string submodel{};
  int decimals = 5;
};

/// Writes to a file of statistics; a failure ends the run.
void WriteStatisticFile(const std::string& path, std::string_view text, WriteMode mode);

/// The latest step of a statistic, for those who take it from memory.
struct StatisticChannel {
  std::string name;  // the title of the file
  std::vector<int> zone_codes;
  std::vector<float> values;  // by zone
};

/// A time series file with a column for each zone and the area-weighted total. Rows are buffered
/// until the buffer is full or FlushBuffer is called. With an inactive statcode nothing happens.
class ZonalStatistic {
 public:
  /// Creates the file with its header. `output_list` holds the codes of the listed zones in
  /// ascending order; flushes are reported on `out`.
  ZonalStatistic(const StatisticSettings& settings, const StatisticHeading& heading,
                 const ZoneList& zones, std::span<const int> output_list, std::ostream& out)
      : ZonalStatistic(settings, heading, zones, output_list, out, Total::kShown) {}

  bool IsActive() const { return code_.IsActive(); }
  const StatisticChannel& channel() const { return channel_; }

  /// Ends a step with what the cells of each zone add up to.
  void CloseStep(const ModelDate& date, std::span<const ZoneTotal> totals);
  /// Ends a step with one value for each zone.
  void CloseStep(const ModelDate& date, std::span<const float> values) {
    CloseStepWithValues(date, values);
  }
  /// The same for values that enter the sums before any rounding to single precision.
  void CloseStep(const ModelDate& date, std::span<const double> values) {
    CloseStepWithValues(date, values);
  }
  void FlushBuffer();

 protected:
  enum class Total { kShown, kLeftOut };

  ZonalStatistic(const StatisticSettings& settings, const StatisticHeading& heading,
                 const ZoneList& zones, std::span<const int> output_list, std::ostream& out,
                 Total total);

  void Write(std::string_view text, WriteMode mode) const { WriteStatisticFile(file_, text, mode); }
  const std::vector<int>& shown_zones() const { return shown_zones_; }
  int decimals() const { return decimals_; }

 private:
  template <typename Value>
  void CloseStepWithValues(const ModelDate& date, std::span<const Value> values) {
    if (!IsActive()) return;
    for (int zone = 0; zone < zones_.size(); ++zone) {
      AddToRow(date, zone, {.cell_count = 1, .sum = values[zone], .weight = 1});
    }
    EndStep(date);
  }
  void ChooseColumns(std::span<const int> output_list);
  void WriteHeader(const StatisticHeading& heading) const;
  void AddToRow(const ModelDate& date, int zone, const ZoneTotal& step);
  void EndStep(const ModelDate& date);
  std::size_t ColumnCount() const { return shown_zones_.size() + (total_ == Total::kShown); }

  std::string file_;
  Statcode code_;
  int decimals_;
  Total total_;
  std::ostream* out_;
  ZoneList zones_;
  std::vector<int> shown_zones_;
  StatisticChannel channel_;

  std::vector<ZoneTotal> open_row_;  // by zone
  int steps_in_row_ = 0;

  std::size_t capacity_ = 0;  // rows
  std::vector<ModelDate> dates_;
  std::vector<float> values_;  // ColumnCount() for each date
};

}  // namespace zoravi
