/*
 * Gathers the values of a quantity by zone over time and writes them as a tab-separated time
 * series. An active statistic first replaces its file with a header; after that CloseStep adds
 * each step to the open row. Once the row has its full number of steps, EndStep moves it into the
 * row buffer, and FlushBuffer appends the buffered rows to the file, either when the buffer is
 * full or on call. A flush covers finished rows only: the open row stays in memory.
 */
#include "framework/output/zonal_statistic.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "framework/base/date.h"
#include "framework/base/error.h"
#include "framework/base/signals.h"

namespace zoravi {
namespace {

constexpr std::size_t kBufferBytes = 262143;

constexpr std::size_t RowBytes(std::size_t columns) { return columns * 4 + 32; }

}  // namespace

ZonalStatistic::ZonalStatistic(const StatisticSettings& settings, const StatisticHeading& heading,
                               const ZoneList& zones, std::span<const int> output_list,
                               std::ostream& out, Total total)
    : file_(settings.file),
      code_(settings.statcode),
      decimals_(heading.decimals),
      total_(total),
      out_(&out) {
  // An inactive statistic keeps its members empty and creates no file; CloseStep and FlushBuffer
  // then return at once.
  if (!IsActive()) return;
  zones_ = zones;
  open_row_.resize(zones.size());
  channel_.name = heading.title;
  for (const ZoneRecord& zone : zones.records) channel_.zone_codes.push_back(zone.code);
  channel_.values.resize(zones.size());
  ChooseColumns(output_list.first(std::min(output_list.size(), zones.records.size())));
  dates_.reserve(capacity_);
  values_.reserve(capacity_ * ColumnCount());
  WriteHeader(heading);
}

// Each code in the list must name a zone, even in modes that show no listed zones; the columns
// follow the order of the list.
void ZonalStatistic::ChooseColumns(std::span<const int> output_list) {
  for (const int code : output_list) {
    const std::optional<int> zone = zones_.IndexOf(code);
    if (!zone) {
      Fail(ExitCode::kUnknownListedZone,
           "\n\n ------ error ------\n\n"
           " there is a code in the output list which no zone exists for ({})\n",
           code);
    }
    if (code_.ShowsListedZones()) shown_zones_.push_back(*zone);
  }
  std::size_t planned_columns = code_.mode <= 3 ? 1 : output_list.size();
  if (code_.ShowsAllZones()) {
    planned_columns = zones_.size();
    shown_zones_.resize(zones_.size());
    std::iota(shown_zones_.begin(), shown_zones_.end(), 0);
  }
  // Counts one column more for the total. With 10 zones all shown a row takes 11 * 4 + 32 = 76
  // bytes, so 262143 / 76 gives 3449 rows.
  capacity_ = std::max<std::size_t>(1, kBufferBytes / RowBytes(planned_columns + 1));
}

// The columns must come in the order in which EndStep stores values: the shown zones, then the
// total.
void ZonalStatistic::WriteHeader(const StatisticHeading& heading) const {
  std::string codes = "YY\tMM\tDD\tHH";
  std::string shares = "--\t--\t--\t--";
  for (const int zone : shown_zones_) {
    codes += fmt::format("\t\"{}\"", zones_[zone].code);
    shares += fmt::format("\t{:.7f}", zones_[zone].share);
  }
  if (total_ == Total::kShown) {
    codes += "\ttot_average";
    shares += "\t1.0000";
  }
  IgnoreSigInt();
  Write(fmt::format("{}\n{}_submodel:{}\n{}\n", codes, heading.title, heading.submodel, shares),
        WriteMode::kReplace);
  RestoreSigIntDefault();
}

void ZonalStatistic::CloseStep(const ModelDate& date, std::span<const ZoneTotal> totals) {
  if (!IsActive()) return;
  for (int zone = 0; zone < zones_.size(); ++zone) AddToRow(date, zone, totals[zone]);
  EndStep(date);
}

// The channel gets the step alone, the row what has gathered so far. Clearing count and weight,
// but not the sum, makes Mean divide by the latest step only: single values 2 and 3 give 5, while
// an averaging mode gives 2.5.
void ZonalStatistic::AddToRow(const ModelDate& date, int zone, const ZoneTotal& step) {
  channel_.values[zone] = static_cast<float>(step.Mean());
  ZoneTotal& row = open_row_[zone];
  if (!code_.AveragesSteps()) row.cell_count = row.weight = 0;
  row += step;
  if (const auto value = static_cast<float>(row.Mean()); !std::isfinite(value)) {
    Refuse(ExitCode::kUnexpected,
           fmt::format("{}, zone {}, {}", file_, zones_[zone].code, DateHourText(date)),
           fmt::format("{}", value), "a finite result");
  }
}

void ZonalStatistic::EndStep(const ModelDate& date) {
  // A statcode of 2024 means mode 2 with 24 steps, so the row closes on the 24th step and carries
  // the date of that step.
  if (++steps_in_row_ != code_.steps_per_row) return;
  dates_.push_back(date);
  for (const int zone : shown_zones_) values_.push_back(static_cast<float>(open_row_[zone].Mean()));
  if (total_ == Total::kShown) {
    double total = 0;
    // Runs over all zones, shown or not. Means of 4 and 8 with shares of 0.25 and 0.75 give 7.
    for (int zone = 0; zone < zones_.size(); ++zone) {
      total += open_row_[zone].Mean() * zones_[zone].share;
    }
    values_.push_back(static_cast<float>(total));
  }
  std::fill(open_row_.begin(), open_row_.end(), ZoneTotal());
  steps_in_row_ = 0;
  if (dates_.size() >= capacity_) FlushBuffer();
}

void ZonalStatistic::FlushBuffer() {
  if (dates_.empty()) return;
  IgnoreSigInt();
  fmt::print(*out_, "write {}", file_);

  fmt::memory_buffer text;
  const fmt::appender end(text);
  // Runs on from date to date without a reset, so values_ must hold exactly ColumnCount() entries
  // for each date.
  auto value = values_.begin();
  for (const ModelDate& date : dates_) {
    fmt::format_to(end, "{:2}\t{:2}\t{:2}\t{:2}", date.year, date.month, date.day, date.hour);
    for (std::size_t column = 0; column < ColumnCount(); ++column, ++value) {
      // The compact form keeps small values readable: 0.000123456789 prints as 0.000123457, but as
      // 0.00012 with five decimals.
      if (decimals_ >= StatisticHeading::kCompact) {
        fmt::format_to(end, "\t{:.6g}", double{*value});
      } else {
        fmt::format_to(end, "\t{:.{}f}", double{*value}, decimals_);
      }
    }
    text.push_back('\n');
  }
  Write({text.data(), text.size()}, WriteMode::kAppend);

  // Reports the nominal size that the capacity is based on, not the length of the text.
  fmt::print(*out_, "({} of {} buffer-bytes)\n", RowBytes(ColumnCount()) * dates_.size(),
             kBufferBytes);
  InstallSigIntHandler();
  // Clearing keeps the reserved memory, so the next rows are stored without a new allocation.
  dates_.clear();
  values_.clear();
}

void WriteStatisticFile(const std::string& path, std::string_view text, WriteMode mode) {
  const WriteStatus status = WriteFile(path, text, mode);
  if (status == WriteStatus::kNotOpened) {
    Fail(ExitCode::kStatisticNotOpened, "error opening \n{}\n", path);
  }
  if (status != WriteStatus::kWritten) {
    Fail(ExitCode::kStatisticNotWritten, "Fehler beim Schliessen {}\n", path);
  }
}

}  // namespace zoravi
