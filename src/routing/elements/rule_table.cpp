/*
 * Reads an operating rule from its section of the control file and looks up flows in it.
 * RuleReader goes through the section line by line, so ReadTable has to come before
 * ReadTargetCaps. The first line sets how many rows and periods follow, and a missing or
 * unreadable number ends in Refuse. PeriodOf then picks the column of flows for a date, and
 * Interpolate the place between the rows.
 */
#include "routing/elements/rule_table.h"

#include <algorithm>

#include "framework/base/numbers.h"

namespace zoravi {
namespace {

SectionReader FindRuleSection(const ControlFile& control, std::string_view kind, int number) {
  const std::string name = fmt::format("abstraction_rule_{}_{}", kind, number);
  if (std::optional<SectionReader> section = control.FindSection(name, kind)) return *section;
  Fail(ExitCode::kBadRuleSection, "section [{}] not found in control file\n", name);
}

}  // namespace

int RuleTable::PeriodOf(const ModelDate& date) const {
  const int day = Calendar().DayOfYear(date);
  // The last period is left out of the search and so takes what no other does: with ends 90, 180
  // and 365, day 91 gives 1 and day 366 gives 2.
  const auto period = std::find_if(period_ends.begin(), period_ends.end() - 1,
                                   [=](int last_day) { return day <= last_day; });
  return static_cast<int>(period - period_ends.begin());
}

double RuleTable::Interpolate(double control, int period) const {
  // Going down from the top pair, the first one whose lower control is below the value serves, so
  // a value beyond the last row continues the line of the top pair. With flows 0, 2 and 6 at 0,
  // 100 and 200, a control of 150 gives 4 and 250 gives 8. A single row makes no pair and gives 0.
  for (std::size_t upper = rows.size() - 1; upper > 0; --upper) {
    const Row& below = rows[upper - 1];
    const Row& above = rows[upper];
    if (below.control >= control) continue;
    // The slope between two rows is a float, as the rule tables have always kept it.
    const float rise = above.flows[period] - below.flows[period];
    const float run = above.control - below.control;
    // If the last two rows share a control, a value beyond them gets the flow of the first of the
    // two.
    const float slope = run == 0 ? 0 : rise / run;
    return below.flows[period] + (control - below.control) * slope;
  }
  return 0;
}

RuleReader::RuleReader(const ControlFile& control, std::string_view kind, int number,
                       std::string_view element)
    : section_(FindRuleSection(control, kind, number)), element_(element) {}

RuleTable RuleReader::ReadTable() {
  const std::vector<double> head = ReadFirstLine();
  RuleTable table;
  std::transform(head.begin() + 1, head.end(), std::back_inserter(table.period_ends),
                 TruncateToInt);
  // A first line with nothing but the row count makes the whole year one period.
  if (table.period_ends.empty()) table.period_ends = {365};

  const std::size_t periods = table.period_ends.size();
  for (int row = 1; row <= TruncateToInt(head[0]); ++row) {
    Scanner line(section_.RestOfLine());
    const std::vector<float> numbers = ReadNumbers(
        line, 1 + periods, fmt::format("row {} with a control value and {} flow(s)", row, periods));
    table.rows.push_back({numbers[0], {numbers.begin() + 1, numbers.end()}});
  }
  return table;
}

std::vector<double> RuleReader::ReadFirstLine() {
  const Scanner start(section_.RestOfLine());
  Scanner line = start;
  std::vector<double> numbers;
  while (const std::optional<double> number = line.Double()) numbers.push_back(*number);
  if (numbers.empty() || numbers[0] < 1) Refuse(start, "the number of rows, at least 1");
  if (!line.AtEnd()) Refuse(line, "the last day of a period");
  return numbers;
}

std::vector<float> RuleReader::ReadTargetCaps(std::size_t period_count) {
  Scanner line(section_.RestOfLine());
  if (!Contains(line.rest(), "TargetCap")) return std::vector<float>(period_count, -1);
  const std::string expected = fmt::format("\"TargetCap =\" and {} flow(s)", period_count);
  if (!line.SkipPast("=")) Refuse(line, expected);
  return ReadNumbers(line, period_count, expected);
}

std::vector<float> RuleReader::ReadNumbers(Scanner& line, std::size_t count,
                                           std::string_view expected) const {
  std::vector<float> numbers;
  while (numbers.size() < count) {
    const std::optional<float> number = line.Float();
    if (!number) Refuse(line, expected);
    numbers.push_back(*number);
  }
  return numbers;
}

void RuleReader::Refuse(Scanner line, std::string_view expected) const {
  const std::optional<std::string_view> word = line.Word();
  // The qualifier is needed because the member of the same name hides the free function.
  zoravi::Refuse(ExitCode::kBadRuleSection,
                 fmt::format("{} (the rule of {})", section_.Place(), element_),
                 word ? fmt::format("\"{}\"", *word) : "the end of the line", expected);
}

}  // namespace zoravi
