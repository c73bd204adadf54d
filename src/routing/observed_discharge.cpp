/*
 * Keeps for each gauge a sliding window over one dated series of measured discharges, and pairs
 * its values with the routed ones for the goodness of fit. Opening the series fills the windows
 * around the start date. From then on BeginStep moves them before a step, Current reads their
 * middle, and Compare takes in the results after routing. The gauges share one reader, so a row
 * must be copied into all the windows before the reader moves on.
 */
#include "routing/observed_discharge.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "routing/dated_series.h"
#include "routing/units.h"

namespace zoravi {
namespace {

constexpr std::size_t kChunkBytes = 1'000'000;

}  // namespace

std::optional<ObservedDischarge> ObservedDischarge::Open(const RoutingSettings& settings,
                                                         const ModelDate& start,
                                                         std::ostream& out) {
  const std::string& file = settings.observed_file;
  std::optional<TableFileReader> series = TableFileReader::Open(file, kChunkBytes);
  if (!series) {
    fmt::print(out,
               "error opening {}\n"
               "Routing will be done without comparison to observed discharge data!\n",
               file);
    return std::nullopt;
  }
  // A file that cannot be opened only costs the comparison, but one without a row for the start
  // date ends the run.
  if (!SeekDate(*series, start)) {
    Refuse(ExitCode::kRoutingInput, file, "the end of the file",
           fmt::format("a row for the start date {}", DateText(start)));
  }
  return ObservedDischarge(std::move(*series), settings, out);
}

ObservedDischarge::ObservedDischarge(TableFileReader series, const RoutingSettings& settings,
                                     std::ostream& out)
    : series_(std::move(series)),
      out_(&out),
      gauge_of_subbasin_(settings.observed_columns.size(), -1),
      latest_date_(RowDate(series_)),
      unscored_steps_(settings.unscored_steps),
      linear_(settings.observed_columns.size()),
      logarithmic_(settings.observed_columns.size()) {
  for (int subbasin = 0; subbasin < std::ssize(gauge_of_subbasin_); ++subbasin) {
    const int column = settings.observed_columns[subbasin];
    // Column 0 and columns beyond those of the file leave the subbasin without a gauge. With three
    // value columns in the file, the settings {0, 3, 1} give the gauges (subbasin 1, column 2) and
    // (2, 0), and gauge_of_subbasin_ becomes {-1, 0, 1}.
    if (column < 1 || column > series_.columns()) continue;
    gauge_of_subbasin_[subbasin] = static_cast<int>(gauges_.size());
    gauges_.push_back({subbasin, column - 1});
  }
  FillWindows();
}

/// The first row also stands for the steps before it, and the last one for those after it.
void ObservedDischarge::FillWindows() {
  for (Gauge& gauge : gauges_) gauge.window.fill(ValueAt(gauge));
  // Were kLargestShift 2, the rows a, b, c, d would give the window a a a b c and leave the reader
  // at d, the row that the first move appends.
  for (int shift = 0; shift <= kLargestShift; ++shift) {
    for (Gauge& gauge : gauges_) gauge.window[kLargestShift + shift] = ValueAt(gauge);
    if (series_.ended()) ++reads_past_end_;
    series_.NextRow();
  }
}

float ObservedDischarge::ValueAt(const Gauge& gauge) const {
  const float value = series_.value(gauge.column);
  // Negative values pass, as they mark gaps for Current and Compare. NaN fails the comparison and
  // is refused.
  if (value < kImpossibleFlow) return value;
  const ModelDate& date = series_.date();
  Refuse(ExitCode::kRoutingInput,
         fmt::format("{}, row {} {} {} {}", series_.path(), date.year, date.month, date.day,
                     date.hour),
         fmt::format("{}", value), "a discharge in mm per step");
}

void ObservedDischarge::BeginStep() {
  if (UsedUp()) {
    fmt::print(*out_, "end of discharge file reached since {}...\n", DateText(latest_date_));
  }
  // The first call must not move anything, because the constructor has already centred the windows
  // on the start date.
  if (std::exchange(started_, true)) MoveWindows();
}

void ObservedDischarge::MoveWindows() {
  for (Gauge& gauge : gauges_) {
    std::copy(gauge.window.begin() + 1, gauge.window.end(), gauge.window.begin());
    // After the last row its value is repeated until UsedUp() holds, and then zeros enter.
    gauge.window.back() = UsedUp() ? 0 : ValueAt(gauge);
  }
  if (UsedUp()) return;
  if (series_.NextRow()) {
    latest_date_ = RowDate(series_);
  } else {
    fmt::print(*out_, "end of discharge file reached!\n");
    ++reads_past_end_;
  }
}

std::optional<float> ObservedDischarge::Current(int subbasin) const {
  const int gauge = gauge_of_subbasin_[subbasin];
  if (gauge < 0) return std::nullopt;
  const float observed = gauges_[gauge].window[kLargestShift];
  return observed >= 0 ? std::optional(observed) : std::nullopt;
}

void ObservedDischarge::Compare(std::span<const float> routed) {
  if (UsedUp()) return;
  if (unscored_steps_ > 0) {
    --unscored_steps_;
    return;
  }
  for (const Gauge& gauge : gauges_) {
    const float simulated = routed[gauge.subbasin];
    for (std::size_t shift = 0; shift < gauge.window.size(); ++shift) {
      const float observed = gauge.window[shift];
      // This skips gaps and zeros for both statistics. A simulated value of 0 still counts in the
      // linear one, but has no logarithm.
      if (observed <= 0) continue;
      linear_[gauge.subbasin][shift].Add(simulated, observed);
      if (simulated <= 0) continue;
      logarithmic_[gauge.subbasin][shift].Add(std::log(simulated), std::log(observed));
    }
  }
}

}  // namespace zoravi
