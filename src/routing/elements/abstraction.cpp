/*
 * Takes water from the outlet of a subbasin by a share, a series from a file or a rule table, and
 * passes it to a target inflow, an output file or both. Amounts in the supply are in mm per step,
 * whereas demands, records and the discharge fed to a target are in m³/s, so FlowScale stands
 * between them. Abstractions that are given the same WaterSupply depend on their order, because
 * Take leaves less for the next. SetTarget has to come before the first Take for the water to
 * arrive.
 */
#include "routing/elements/abstraction.h"

#include <algorithm>
#include <array>

#include "routing/dated_series.h"
#include "routing/descriptions/element_reader.h"

namespace zoravi {
namespace {

constexpr std::size_t kChunkBytes = 1'000'000;

}  // namespace

double ShareOfSupply(const AbstractionShare& share, const WaterSupply& supply) {
  // With 10 mm available, 6 taken, a minimum of 2 and a fraction of 0.5, 4 is wanted but only 2 is
  // spare, so 2 is taken unless the capacity is lower.
  const double wanted = (double{supply.available} - share.minimum_flow) * share.fraction;
  const double spare = supply.Left() - share.minimum_flow;
  return std::min<double>(std::max(std::min(wanted, spare), 0.0), share.capacity);
}

Abstraction::Abstraction(const AbstractionDescription& description, const FlowScale& scale,
                         const RunContext& run)
    : description_(description), scale_(scale), share_(description.share) {
  if (description.share_in_cubic_metres) {
    // The fraction has no unit and stays as it is, and `description_` keeps the limits as they
    // were read.
    share_.minimum_flow = scale.ToMm(share_.minimum_flow);
    share_.capacity = scale.ToMm(share_.capacity);
  }
  if (description.method == AbstractionMethod::kFromFile) OpenSeries(run.time.start);
  if (!IsInternal()) CreateOutput(run.out);
  if (description.method == AbstractionMethod::kRule) {
    RuleReader reader(run.control, "abstraction", number(), description.place);
    // The table comes first, because its number of periods is needed for reading the caps.
    rule_ = reader.ReadTable();
    target_caps_ = reader.ReadTargetCaps(rule_.period_ends.size());
  }
}

void Abstraction::OpenSeries(const ModelDate& start) {
  const std::string& file = description_.input_file;
  series_ = TableFileReader::Open(file, kChunkBytes);
  if (!series_) {
    Fail(ExitCode::kRoutingFileNotOpened, "error opening {} for abstraction {}\n", file, number());
  }
  if (!SeekDate(*series_, start)) {
    Fail(ExitCode::kRoutingInput, "starting date {} in {} not found.\n", DateText(start), file);
  }
  // Checked once here, since Amount reads this column without a check of its own.
  if (description_.column < 0 || description_.column >= series_->columns()) {
    Refuse(ExitCode::kRoutingInput, description_.place,
           fmt::format("the column {}", description_.column),
           fmt::format("one of the {} value column(s) of {}, counted from 0", series_->columns(),
                       file));
  }
}

void Abstraction::CreateOutput(std::ostream& out) {
  const RecordFile::Layout layout{
      .header = fmt::format("abstraction_{}\nYY\tMM\tDD\tHH\tm^3/s\nYY\tMM\tDD\tHH\t----------\n",
                            number()),
      .columns = 1,
      .row_bytes = 36};
  output_.emplace(description_.output_file, layout, fmt::format("abstraction {}", number()), out);
}

float Abstraction::Take(WaterSupply& supply, const FlowTable& flows, const ModelDate& date) {
  const auto amount = static_cast<float>(Amount(supply, flows, date));
  supply.taken += amount;

  const auto discharge = static_cast<float>(scale_.ToFlow(amount));
  if (target_) target_->inflow->Feed(discharge);
  // The initial pass feeds the target but writes no record and stays on the row of the start date,
  // which the first real step then uses.
  if (IsInitialPass(date)) return amount;
  if (output_) {
    AtPlace(description_.place,
            [&] { output_->AppendRecord(date, std::array{double{discharge}}); });
  }
  // The dates of the series are not compared, and its last value holds after its end.
  if (series_) AtPlace(description_.place, [&] { series_->NextRow(); });
  return amount;
}

double Abstraction::Amount(const WaterSupply& supply, const FlowTable& flows,
                           const ModelDate& date) const {
  if (description_.method == AbstractionMethod::kShare) return ShareOfSupply(share_, supply);
  const double demand = series_ ? series_->value(description_.column)
                                : RuleDemand(scale_.ToFlow(supply.available), flows, date);
  return std::min<double>(scale_.ToMm(demand), supply.Left());
}

/// `available` and the result are in m³/s.
double Abstraction::RuleDemand(double available, const FlowTable& flows,
                               const ModelDate& date) const {
  const int period = rule_.PeriodOf(date);
  const double demand = rule_.Flow(available, period);
  if (!target_) return demand;
  // With a cap of 5 m³/s and 4.2 flowing in the target subbasin, a demand of 2 is cut to 0.8; at a
  // flow of 6 it becomes 0. The flow is converted with the scale of the target, not with that of
  // this outlet.
  const double room = target_caps_[period] - target_->scale.ToFlow(flows.mean(target_->subbasin));
  return demand > room ? std::max(room, 0.0) : demand;
}

void Abstraction::FlushBuffer() {
  if (output_) AtPlace(description_.place, [&] { output_->FlushBuffer(); });
}

}  // namespace zoravi
