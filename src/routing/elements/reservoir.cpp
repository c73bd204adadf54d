/*
 * Keeps the water balance of a reservoir step by step. Balance first takes the losses, then adds
 * the inflow, asks the rule for the outflow and takes that off, so the rule sees a volume with
 * this step's inflow in it. With the lake model on, the ponding storage of the lake's cells
 * carries the volume from one step to the next: TakeLosses reads it back, and Balance ends by
 * setting it. Outside an initial pass, Balance also adds a row to the output file.
 */
#include "routing/elements/reservoir.h"

#include <algorithm>
#include <array>

#include "routing/descriptions/element_reader.h"
#include "routing/flow_table.h"

namespace zoravi {
namespace {

/// Each of them has three columns: m³, mm over the lake and m³/s.
constexpr std::array kTermNames{"Qin", "Qout", "Irrig", "QGW", "ETR", "PREC", "dV", "Abstr", "Err"};
constexpr std::size_t kColumns = 3 + 3 * kTermNames.size();

RecordFile::Layout OutputLayout(int number) {
  std::string names = "YY\tMM\tDD\tHH\tW[m]\tA[m2]\tV[m3]";
  for (const char* term : kTermNames) names += fmt::format("\t{0}[m3]\t{0}[mm]\t{0}[m3s]", term);
  return {.header = fmt::format("{0}\nreservoir_{1}\n{0}\n", names, number),
          .columns = kColumns,
          .row_bytes = 280};
}

std::optional<Lake> LakeIf(bool on, const ReservoirDescription& description, int subbasin_code,
                           RunContext& run) {
  if (!on) return std::nullopt;
  return Lake(description, subbasin_code, run);
}

}  // namespace

double RuleOutflow(const RuleTable& rule, const ModelDate& date, double volume, double inflow,
                   double step_seconds) {
  // With a last row at 1000 m³, a volume of 950 m³ and 0.1 m³/s over 3600 s make 1310 m³, so the
  // inflow passes through, as far as the stored water allows.
  const bool spills = rule.Exceeds(volume + inflow * step_seconds);
  // A reservoir above its last row that does not spill has a negative inflow; its rule goes on
  // along the slope below that row.
  return std::min(spills ? inflow : rule.Interpolate(volume, rule.PeriodOf(date)),
                  volume / step_seconds);
}

Reservoir::Reservoir(const ReservoirDescription& description, int subbasin_code,
                     const LakeSettings& lakes, float step_minutes, RunContext& run)
    : number_(description.number),
      place_(description.place),
      step_seconds_(60.0 * step_minutes),
      volume_(description.initial_volume),
      lake_(LakeIf(lakes.switch_value != 0, description, subbasin_code, run)),
      output_(description.output_file, OutputLayout(number_), fmt::format("reservoir {}", number_),
              run.out),
      rule_(RuleReader(run.control, "reservoir", number_, description.place).ReadTable()) {
  if (!lake_) return;
  // The ponding storage and volume_ must agree from the start, so one is set from the other. Grids
  // that were read take precedence over the initial volume.
  if (lakes.read_grids != 0) {
    volume_ = lake_->VolumeFromPonding();
  } else {
    lake_->SetPonding(volume_);
  }
}

double Reservoir::Balance(const ModelDate& date, double inflow, double abstracted) {
  Terms terms = TakeLosses(abstracted);
  const bool is_step = !IsInitialPass(date);
  terms.inflow = inflow * step_seconds_;
  if (is_step) volume_ += terms.inflow;

  const double outflow = RuleOutflow(rule_, date, volume_, inflow, step_seconds_);
  terms.outflow = outflow * step_seconds_;
  if (is_step) {
    // An outflow of volume / step_seconds, multiplied back, can round to just above the volume.
    volume_ = std::max(volume_ - terms.outflow, 0.0);
    AppendRecord(date, terms);
  }
  if (lake_) lake_->SetPonding(volume_);
  return outflow;
}

/// Brings the volume up to date with all but the river. A lake finds it in its ponding storage.
Reservoir::Terms Reservoir::TakeLosses(double abstracted) {
  if (!lake_) {
    volume_ = std::max(volume_ - abstracted, 0.0);
    return {.abstracted = abstracted};
  }
  const LakeSurvey survey = lake_->Survey(step_seconds_);
  // With 1000 m³ before, 1030 in the cells, 10 of groundwater, 5 evaporated, 20 of precipitation
  // and 100 abstracted, the change is -75, the volume 930 and the error 5.
  const double previous = volume_;
  const double change = survey.groundwater - survey.evaporation - abstracted + survey.precipitation;
  lake_area_ = lake_->WetArea(survey.volume);
  volume_ = std::max(survey.volume - abstracted, 0.0);
  return {.abstracted = abstracted,
          .groundwater = survey.groundwater,
          .evaporation = survey.evaporation,
          .precipitation = survey.precipitation,
          .change = change,
          .error = volume_ - previous - change};
}

void Reservoir::AppendRecord(const ModelDate& date, const Terms& terms) {
  constexpr double kIrrigation = 0;
  std::array<double, kColumns> row{lake_ ? lake_->Level(volume_) : 0, lake_area_, volume_};
  std::size_t column = 3;
  // The order has to be that of kTermNames, which heads these columns.
  for (const double term :
       {terms.inflow, terms.outflow, kIrrigation, terms.groundwater, terms.evaporation,
        terms.precipitation, terms.change, terms.abstracted, terms.error}) {
    row[column++] = term;
    // A term of 50 m³ over 10000 m² is 5 mm. Without a lake the area stays 0, and so do these
    // columns.
    row[column++] = lake_area_ > 0 ? term / lake_area_ * 1000 : 0;  // m³ over m², in mm
    row[column++] = term / step_seconds_;
  }
  AtPlace(place_, [&] { output_.AppendRecord(date, row); });
}

void Reservoir::FlushBuffer() {
  AtPlace(place_, [&] { output_.FlushBuffer(); });
}

}  // namespace zoravi
