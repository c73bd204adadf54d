/*
 * Checks how the irrigation table of a control file becomes entries with dated events, and how the
 * codes of the irrigation grid are then replaced. The fixture's Read wraps a table text in a
 * control file and collects the messages in a stream, while DescribedEvents is also called
 * directly on single descriptions. One test sets up a whole configuration for both model variants,
 * since the replacement of codes shows only there.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "config/configuration.h"
#include "config/irrigation/irrigation_table.h"
#include "support/catchment.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

// Amounts are cut to four significant digits, and a space follows every event, which is why the
// expected texts end in one.
std::string Listed(const std::vector<IrrigationEvent>& events) {
  std::string text;
  for (const IrrigationEvent& event : events) {
    text += fmt::format("{}/{}={:.4g} ", event.month, event.day, event.amount);
  }
  return text;
}

class IrrigationTest : public testing::Test {
 protected:
  IrrigationTable Read(const std::string& table, int on = 1) {
    const ControlFile control("c",
                              fmt::format("[irrigation]\n{}\n[irrigation_table]\n{}", on, table));
    return ReadIrrigationTable(control, ModelVariant::kLayeredSoil, Calendar(), out);
  }

  std::ostringstream out;
};

// With "to", the amounts rise in equal steps from event to event, not by days: 20 December to 12
// January spans 23 days, which fits three events 10 days apart, of 2, 3 and 4 mm. Days and months
// outside the calendar are moved to its nearest valid date, so 4 31 becomes 4/30 and 13 0 becomes
// 12/1. A count of 0 still gives one event.
TEST_F(IrrigationTest, DescriptionsBecomeEvents) {
  const std::pair<std::string, std::string> cases[] = {
      {"5 1 with 10 mm to 5 31 with 20 mm every 10 days", "5/1=10 5/11=13.33 5/21=16.67 5/31=20 "},
      {"12 20 with 2 mm to 1 12 with 4 mm every 10 days", "12/20=2 12/30=3 1/9=4 "},
      {"6 1 with 2 mm to 6 3 with 4 mm every 7 days", "6/1=2 "},
      {"2 25 with 5 mm 3 times every 5 days", "2/25=5 3/2=5 3/7=5 "},
      {"1 31 with 5 mm 2 times every 60 days", "1/31=5 4/1=5 "},
      // Months apart: moving the day into the next month once would give 30 February, and the
      // series would not stop in April, which it passes by.
      {"1 31 with 1 mm to 4 30 with 4 mm every 30 days", "1/31=1 3/2=2.5 4/1=4 "},
      {"5 10 with 8 mm to 5 5 with 9 mm every 3 days", "5/10=8 "},
      {"2 25 with 5 mm 2 times every 0 days", "2/25=5 2/25=5 "},
      {"1 10 with 5 mm 2 times every -20 days", "1/10=5 12/21=5 "},
      {"99999999999 1 with 5 mm 1 times every 1 days", "12/1=5 "},
      {"4 31 with 5 mm 0 times every 1 day; starting from 13 0 with 1 mm 2 times every 1 day; ",
       "4/30=5 12/1=1 12/2=1 "}};
  for (const auto& [text, events] : cases) {
    EXPECT_EQ(Listed(DescribedEvents("starting from " + text, 1, Calendar())), events) << text;
  }
  // In a leap year, five days after 25 February is 1 March, not 2 March as above.
  EXPECT_EQ(Listed(DescribedEvents("starting from 2 25 with 5 mm 2 times every 5 days", 1,
                                   Calendar::OfYear(2004))),
            "2/25=5 3/1=5 ");
}

TEST_F(IrrigationTest, ReadsEachKindOfEntry) {
  const IrrigationTable table = Read(
      "3\n7 beets 1 2 3.5 0.5\n2\n6 1 10\n4294967301 1 12.5\n"
      "9 maize 2 1 4 1 starting from 5 1 with 8 mm 1 times every 3 days\n"
      "4 lawn 3 1 2 1\n");
  ASSERT_EQ(table.entries.size(), 3U);
  EXPECT_THAT(table.entries[0], testing::FieldsAre(7, "beets", IrrigationCalendarMethod::kTable, 2,
                                                   3.5, 0.5, testing::_));
  // 4294967301 is 2^32 + 5, so a month narrowed to 32 bits would show up here as 5.
  EXPECT_EQ(Listed(table.entries[0].events), "6/1=10 4294967301/1=12.5 ");  // as they stand
  EXPECT_EQ(Listed(table.entries[1].events), "5/1=8 ");
  EXPECT_EQ(Listed(table.entries[2].events), "");
}

// With the switch at 0 the table text is not parsed, or "nonsense" would fail as a bad number of
// types.
TEST_F(IrrigationTest, IsNotReadWhenOff) { EXPECT_EQ(Read("nonsense", 0).switch_value, 0); }

TEST_F(IrrigationTest, OnlyTheLayeredVariantReplacesTheCodesOfItsGrid) {
  Catchment catchment({.days = 1});
  catchment.grids["irrigation_codes"] = catchment.UniformGrid(9);
  catchment.sections["irrigation"] = {"1"};
  catchment.sections["irrigation_table"] = {"2", "7 beets 0 1 3 1", "9 maize 0 1 3 1"};
  for (int line = 1; line <= 3; ++line) {
    catchment.sections["soil_table"][line] += " 1 0.4 0.05 2 1.5 4 0.5 100 0.9";
  }
  catchment.Write();

  for (const ModelVariant variant : {ModelVariant::kStandard, ModelVariant::kLayeredSoil}) {
    const bool layered = variant == ModelVariant::kLayeredSoil;
    RunContext run(out);
    const Configuration configuration(run, "model.ctrl", variant);
    EXPECT_EQ(configuration.irrigation().entries.size(), layered ? 2U : 0U);
    // Code 9 belongs to the second entry, so the layered variant puts its position, 2, in the
    // grid.
    EXPECT_EQ(run.grids.RequireGrid("irrigation_codes", "")[10][10], layered ? 2 : 9);
    EXPECT_EQ(run.grids.FindGrid("fillable_porosity") == nullptr, layered);
  }
}

TEST_F(IrrigationTest, AMissingEventCountIsOnlyReported) {
  EXPECT_TRUE(Read("1\n7 beets 1 2 3 1 none\n").entries.at(0).events.empty());
  // The message names the entry by its position, 1, and not by its code, 7.
  EXPECT_EQ(out.str(), "for irrigation code 1: tabcnt could not be read correctly\n");
}

TEST_F(IrrigationTest, RefusesBadTables) {
  const std::string described = "1\n7 a 2 1 3 1 starting from 5 1 with 8 mm ";
  const std::string wrong = "irrigation description for irrigation type 1 is wrong \nthere are 2";
  // The table is read entry by entry, so the huge count in the second case fails only at the
  // incomplete entry 2. An interval of 0 days is refused with "to", where the number of events has
  // to follow from it, but accepted with "times", which states the number.
  const std::pair<std::string, std::string> cases[] = {
      {"some\n", "found some, expected the number of irrigation types"},
      {"2147483647\n7 a 0 1 3 1\n8 b", "code 2: code, name, method, origin, psi_dry, psi_wet\n"},
      {"1\n7 a 1 1 3 1 2 5 1 10 6 1\n", "code 1 month[2] or day[2] or amount[2] could not be read"},
      {"1\n7 a 2 1 3 1\n", wrong},
      {described + "every 3 days", "\"to\" or \"times\" could be found!\n" + wrong},
      {described + "to June with 9 mm every 3 days", wrong},
      {described + "to 6 1 with 9 mm every 0 days", wrong},
      {described + "2147483647 times every 3 days", wrong}};
  for (const auto& c : cases) ExpectError([&] { Read(c.first); }, 29, c.second);
}

}  // namespace
}  // namespace zoravi::test
