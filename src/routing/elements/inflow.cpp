/*
 * Holds the discharge that enters a channel and routes it through. It is one value in m³/s that
 * lasts until it is replaced, by a row of the file in ReadStep or from outside through Feed. With
 * a file, the reader waits on the row of the coming step, so ReadStep has to be called once for
 * each date in turn, before Route.
 */
#include "routing/elements/inflow.h"

#include <algorithm>

#include "framework/base/error.h"
#include "routing/dated_series.h"
#include "routing/descriptions/element_reader.h"

namespace zoravi {
namespace {

constexpr std::size_t kChunkBytes = 100'000;
constexpr int kFirstValueColumn = 5;

}  // namespace

Inflow::Inflow(const InflowDescription& description, const TableLayout& layout, float step_minutes,
               const ModelDate& start)
    : description_(description),
      channel_(description.channel, layout, step_minutes, description.place),
      discharge_(description.discharge) {
  if (description.mode == InflowMode::kFromFile) OpenSeries(start);
  // By now OpenSeries has replaced the described discharge with the value at the start date, so
  // the channel starts out filled to match its first inflow.
  const float flow = channel_.scale().ToMm(discharge_);
  channel_.Fill(flow, flow);
}

void Inflow::OpenSeries(const ModelDate& start) {
  const std::string& file = description_.file;
  series_ = TableFileReader::Open(file, kChunkBytes);
  if (!series_) {
    Fail(ExitCode::kRoutingFileNotOpened, "error opening {} for inflow {}\n", file,
         description_.position);
  }
  // Has to come before the search for the date, which then ignores the rows above the start row.
  SkipToStartLine();
  if (!SeekDate(*series_, start)) {
    Fail(ExitCode::kRoutingInput, "starting date {} in {} not found (search started at row {})\n",
         DateText(start), file, description_.start_line);
  }
  const int column = description_.column;
  // Column 5 is the first value, so a file with 3 value columns accepts 5, 6 and 7.
  if (column < kFirstValueColumn || column - kFirstValueColumn >= series_->columns()) {
    Fail(ExitCode::kRoutingInput,
         " there is not the required number of columns in {} for reading ZL[{}] and the follwoing "
         "0 tracer values starting from column {}\n",
         file, description_.position, column);
  }
  // The row is not left here, because the first ReadStep compares its date again.
  discharge_ = SeriesValue();
}

void Inflow::SkipToStartLine() {
  // With 3 header lines and a start row of 6, two rows are passed; a start row of 4 or less passes
  // none.
  for (int line = series_->header_lines() + 1; line < description_.start_line; ++line) {
    if (series_->NextRow()) continue;
    Fail(ExitCode::kRoutingInput, "error searching in {} for row {}\nactual reached row: {}\n",
         description_.file, description_.start_line, line - 1);
  }
}

float Inflow::SeriesValue() const {
  return series_->value(description_.column - kFirstValueColumn);
}

void Inflow::ReadStep(const ModelDate& date) {
  if (series_) AtPlace(description_.place, [&] { ReadRow(date); });
}

void Inflow::ReadRow(const ModelDate& date) {
  if (series_->ended()) {
    Fail(ExitCode::kInflowFileEnded,
         "error reading from {} (or from its buffer) for inflow {}\nreached end of file!\n",
         description_.file, number());
  }
  if (const ModelDate read = RowDate(*series_); read != date) {
    Fail(ExitCode::kInflowDateDiffers,
         "error comparing dates in {}:\n"
         "     read: {}.{}.{}, {}. h,\n"
         "should be: {}.{}.{}, {}. h.\n",
         description_.file, read.year, read.month, read.day, read.hour, date.year, date.month,
         date.day, date.hour);
  }
  // The value is taken before moving on. If that move reaches the end, the value still counts, and
  // the next ReadRow refuses.
  discharge_ = SeriesValue();
  series_->NextRow();
}

void Inflow::Route(std::span<float> outflow) {
  std::fill(outflow.begin(), outflow.end(), channel_.scale().ToMm(discharge_));
  channel_.Route(outflow);
}

}  // namespace zoravi
