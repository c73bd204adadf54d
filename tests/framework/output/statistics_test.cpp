/*
 * Checks the text tables of statistics per zone, from the closing of a step to the buffered rows
 * in the file. A row is complete after the number of steps in the last three digits of the
 * statistic code, and the leading digit selects its columns and whether they hold means or sums.
 * Rows wait in a buffer until it is full or flushed, so most tests flush before they read the
 * file.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "framework/output/routing_statistic.h"
#include "framework/output/zonal_statistic.h"
#include "support/expect_error.h"
#include "support/scratch.h"

namespace zoravi::test {
namespace {

using testing::HasSubstr;
using Series = std::vector<std::vector<double>>;

class StatisticTest : public testing::Test {
 protected:
  template <typename Statistic = ZonalStatistic>
  Statistic Make(int statcode, int decimals = 2, const std::string& file = "s.txt") {
    return Statistic({file, statcode}, {"rain_", "snow", decimals}, zones, listed, messages);
  }

  /// Zone 3 has the mean `value`, zone 7 has 10.
  static void Step(ZonalStatistic& statistic, int hour, double value) {
    // The mean is the sum divided by the last number: 2 * value / 2 for zone 3, and 60 / 6 = 10
    // for zone 7.
    const ZoneTotal totals[] = {{2, 2 * value, 2}, {3, 60, 6}};
    statistic.CloseStep({2001, 2, 3, hour}, totals);
  }

  ScratchDirectory directory;
  std::ostringstream messages;
  ZoneList zones{{{.code = 3, .share = 0.25}, {.code = 7, .share = 0.75}}};
  std::vector<int> listed = {7};
};

TEST_F(StatisticTest, Layout) {
  ZonalStatistic statistic = Make(2001);
  Step(statistic, 4, 1.0 / 3);
  statistic.FlushBuffer();
  // The total weights the zone means by their shares: 0.25 * 0.3333 + 0.75 * 10 = 7.58.
  EXPECT_EQ(ReadText("s.txt"),
            "YY\tMM\tDD\tHH\t\"3\"\t\"7\"\ttot_average\n"
            "rain__submodel:snow\n"
            "--\t--\t--\t--\t0.2500000\t0.7500000\t1.0000\n"
            "2001\t 2\t 3\t 4\t0.33\t10.00\t7.58\n");
  EXPECT_EQ(messages.str(), "write s.txt(44 of 262143 buffer-bytes)\n");

  // With 99 decimals the values are written with up to six significant digits instead of a fixed
  // number of decimals.
  ZonalStatistic compact = Make(2001, 99);
  Step(compact, 4, 1e-7 / 3);
  compact.FlushBuffer();
  EXPECT_THAT(ReadText("s.txt"), HasSubstr("\t3.33333e-08\t10\t7.5\n"));
}

TEST_F(StatisticTest, ModesOverTwoStepsLeaveTheOpenRowOut) {
  const std::pair<int, Series> cases[] = {
      {1002, {{8.5}}},     {2002, {{4, 10, 8.5}}}, {3002, {{17}}}, {4002, {{8, 20, 17}}},
      {5002, {{10, 8.5}}}, {6002, {{20, 17}}},     {7002, {{17}}}, {2000, {}},
  };
  for (const auto& [statcode, series] : cases) {
    // Each new statistic starts its file afresh, or the rows of the previous case would be read as
    // well.
    ZonalStatistic statistic = Make(statcode);
    for (const int hour : {2, 6, 9}) Step(statistic, hour, hour);
    statistic.FlushBuffer();
    EXPECT_EQ(LoadSeries("s.txt"), series) << statcode;
  }
  // With 0 steps per row the statistic is off and does not even create its file.
  Make(1000, 2, "off.txt");
  EXPECT_FALSE(std::filesystem::exists("off.txt"));
}

TEST_F(StatisticTest, AFullBufferIsWritten) {
  ZonalStatistic statistic = Make(1001);
  for (int row = 1; row < 6553; ++row) Step(statistic, 1, 0);
  EXPECT_EQ(messages.str(), "");
  // This row fills the buffer, which is then written without a call of FlushBuffer.
  Step(statistic, 1, 0);
  EXPECT_EQ(LoadSeries("s.txt").size(), 6553U);
}

TEST_F(StatisticTest, Failures) {
  ExpectError([&] { Make(2001, 2, "no/s.txt"); }, 15, "error opening \nno/s.txt\n");
  ZonalStatistic statistic = Make(2001);
  Step(statistic, 1, 0);
  std::filesystem::remove("s.txt");
  // Writing to /dev/full fails for lack of space. The step before it matters, as the flush needs a
  // row to write.
  std::filesystem::create_symlink("/dev/full", "s.txt");
  ExpectError([&] { statistic.FlushBuffer(); }, 16, "s.txt");
  ExpectError([&] { Step(statistic, 5, NAN); }, 103, "s.txt, zone 3, 3.2.2001 5. h");
  listed = {5};
  ExpectError([&] { Make(2001); }, 1, "which no zone exists for (5)");
}

TEST_F(StatisticTest, RoutingHasNoTotalAndEndsWithTheFit) {
  auto statistic = Make<RoutingStatistic>(2001, 5);
  statistic.CloseStep({2001, 2, 3, 4}, std::vector<float>{1.5, 2});
  // Zone 3 observes 1, 2, 3, 6 (14 about their mean), and is always 1 too high.
  std::vector<LagStatistics> linear(2);
  // The index kLargestShift stands for a shift of 0. The squared errors add up to 4, so R-square
  // is 1 - 4 / 14 = 0.7143; the constant error leaves COEFF.VAR.LIN at 1.
  for (const float observed : {1, 2, 3, 6}) linear[0][kLargestShift].Add(observed + 1, observed);
  // Computed, the fit would be 1 - 25 / 0.5 = -49, but the file shows 1.0000, as it does for
  // shifts without any values.
  for (const float observed : {1, 2}) linear[1][kLargestShift].Add(5, observed);
  statistic.WriteEfficiencyBlocks(linear, std::vector<LagStatistics>(2));

  // The row of the step is read back without a flush, so writing the fit must put out the buffered
  // rows first.
  const std::string text = ReadText("s.txt");
  EXPECT_THAT(text,
              testing::StartsWith("YY\tMM\tDD\tHH\t\"3\"\t\"7\"\nrain__submodel:snow\n"
                                  "--\t--\t--\t--\t0.2500000\t0.7500000\n"
                                  "2001\t 2\t 3\t 4\t1.50000\t2.00000\n"
                                  "----------------------\nlin. R-square\t-10\t1.0000\t1.0000\n"));
  EXPECT_THAT(text, HasSubstr("\nLIN. R-SQUARE\t0\t0.7143\t1.0000\n"));
  EXPECT_THAT(text, HasSubstr("\nCOEFF.VAR.LIN\t0\t1.0000\t1.0000\n"));
  EXPECT_THAT(text, HasSubstr("\nLOG. R-SQUARE\t0\t1.0000\t1.0000\n"));
  // The 84 lines are 4 times the 21 shifts from -10 to 10.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 84 + 5);
}

// Of 2^24 + 1 and 2^24 + 5, neither is a float: rounded first, they would average 2^24 + 2.
TEST_F(StatisticTest, ValuesInDoublePrecisionAreRoundedOnlyAsTheirMean) {
  auto statistic = Make<RoutingStatistic>(2002, 5);
  statistic.CloseStep({2001, 2, 3, 4}, std::vector<double>{16777217, 1});
  statistic.CloseStep({2001, 2, 3, 5}, std::vector<double>{16777221, 1});
  statistic.FlushBuffer();
  // The exact mean 2^24 + 3 lies halfway between two floats and is rounded to the even one, 2^24 +
  // 4.
  EXPECT_THAT(ReadText("s.txt"), testing::EndsWith("\t16777220.00000\t1.00000\n"));
}

}  // namespace
}  // namespace zoravi::test
