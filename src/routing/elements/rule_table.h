#pragma once

#include <string_view>
#include <vector>

#include "framework/base/date.h"
#include "framework/input/control_file.h"

namespace zoravi {

/// An operating rule: for each period of the year, a flow as a piecewise linear function of a
/// control value. That is the volume of a reservoir (m³), or the discharge that an abstraction
/// finds (m³/s). Its section has the form
///
///   <rows> <last day of period 1> <of period 2> ...
///   <control value> <flow in period 1> <in period 2> ...    one line a row, ascending
struct RuleTable {
  struct Row {
    float control = 0;
    std::vector<float> flows;  // m³/s, by period
  };

  std::vector<int> period_ends;  // days of a year of 365; the last period also takes what is left
  std::vector<Row> rows;

  int PeriodOf(const ModelDate& date) const;
  bool Exceeds(double control) const { return control > rows.back().control; }
  /// m³/s: 0 up to the first row, and the flow of the last row beyond that one.
  double Flow(double control, int period) const {
    return Exceeds(control) ? rows.back().flows[period] : Interpolate(control, period);
  }
  /// m³/s: 0 up to the first row, and beyond the last one the line through the two rows before.
  double Interpolate(double control, int period) const;
};

/// The section of a rule. `element` is the place of its reservoir or abstraction.
class RuleReader {
 public:
  /// Opens [abstraction_rule_<kind>_<number>].
  RuleReader(const ControlFile& control, std::string_view kind, int number,
             std::string_view element);

  RuleTable ReadTable();
  /// The line "TargetCap = <m³/s in period 1> ..." behind the table; all -1 when it is not there.
  std::vector<float> ReadTargetCaps(std::size_t period_count);

 private:
  std::vector<double> ReadFirstLine();
  std::vector<float> ReadNumbers(Scanner& line, std::size_t count, std::string_view expected) const;
  [[noreturn]] void Refuse(Scanner line, std::string_view expected) const;

  SectionReader section_;
  std::string element_;
};

}  // namespace zoravi
