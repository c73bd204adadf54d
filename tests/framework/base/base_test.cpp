/*
 * Checks the helpers for file names, dates, numbers and text scanning, largely at edge cases such
 * as dots in directories, hour 24, leap years and numbers out of range.
 */
#include <gtest/gtest.h>

#include "framework/base/date.h"
#include "framework/base/numbers.h"
#include "framework/base/paths.h"
#include "framework/base/scanner.h"

namespace zoravi::test {
namespace {

TEST(Paths, ADotInADirectoryIsNeverTheCut) {
  const struct {
    const char *path, *stem, *derived, *layer;
  } cases[] = {
      {"temp", "temp", "temp.$cx", "temp_Layer_2"},
      {"out/a.b.grd", "out/a", "out/a.b.$cx", "out/a.b_Layer_2.grd"},
      {"./out/temp.grd", "./out/temp", "./out/temp.$cx", "./out/temp_Layer_2.grd"},
      {"../zones", "../zones", "../zones.$cx", "../zones_Layer_2"},
      {"r.old\\temp", "r.old\\temp", "r.old\\temp.$cx", "r.old\\temp_Layer_2"},
  };
  // The stem is cut at the first dot of the file name, the other two at the last: out/a.b.grd
  // gives out/a but out/a.b.$cx.
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutExtensions(c.path), c.stem);
    EXPECT_EQ(DerivedFileName(c.path, ".$cx"), c.derived);
    EXPECT_EQ(LayerFileName(c.path, 2), c.layer);
    EXPECT_EQ(LayerOfFileName(c.layer), "2");
  }
  // A layer mark in a directory name doesn't count, and without one the layer is 1.
  EXPECT_EQ(LayerOfFileName("by_Layer_3/etp.grd"), "1");
}

TEST(Dates, TimeIndexOrdersAcrossMonthsAndYears) {
  // Hour 24 of a day is hour 0 of the next, so both dates give one index.
  EXPECT_EQ(TimeIndex({2000, 12, 31, 24}), 17865696);
  EXPECT_EQ(TimeIndex({2001, 1, 1, 0}), 17865696);
  EXPECT_EQ(TimeIndex({2001, 5, 1, 0}) - TimeIndex({2001, 4, 30, 24}), 24);
}

TEST(Dates, OnlyTheCalendarOfAYearHasLeapDays) {
  // The default calendar gives 31 + 28 + 1 = 60 even in a leap year.
  EXPECT_EQ(Calendar().DayOfYear({2000, 3, 1}), 60);
  EXPECT_EQ(Calendar::OfYear(2000).DayOfYear({2000, 12, 31}), 366);
  EXPECT_EQ(Calendar::OfYear(2100).DayOfYear({2100, 3, 1}), 60);
}

TEST(Dates, MessagesWriteDayMonthYearAndHour) {
  EXPECT_EQ(DateText({2001, 3, 18, 12}), "18.3.2001, 12. h");
  EXPECT_EQ(DateHourText({2001, 3, 18, 24}), "18.3.2001 24. h");
}

TEST(Numbers, InterpolationAndTruncation) {
  // Equal abscissas give the first value rather than a division by zero.
  EXPECT_EQ(Interpolate(1, 5, 1, 7, 3), 5);
  EXPECT_EQ(Interpolate(1, 5, 5, 7, 2), 5.5);
  EXPECT_EQ(TruncateToInt(-2.7), -2);
  EXPECT_GT(TruncateToInt(1e30), 32767);
}

TEST(Scanner, ANumberEndsWhereItCannotGoOn) {
  Scanner scanner(" \n+12.5e1mm rest\n1e-60");
  EXPECT_EQ(scanner.Int(), 12);
  // Int stopped at the dot, so .5e1 is left, which is 5. The failed read after it consumes
  // nothing.
  EXPECT_EQ(scanner.Float(), 5);
  EXPECT_EQ(scanner.Float(), std::nullopt);
  EXPECT_EQ(scanner.RestOfLine(), "mm rest");
  EXPECT_EQ(scanner.LineNumber(), 2);
  // 1e-60 is below the smallest float and reads as 0.
  EXPECT_EQ(scanner.Float(), 0);
  EXPECT_EQ(scanner.Word(), std::nullopt);
}

TEST(Scanner, TakesOnlyFiniteNumbers) {
  for (const char* text : {"nan", "-inf", "Infinity", "1e39", "1e99999", "+-1", "-", ""}) {
    EXPECT_EQ(Scanner(text).Float(), std::nullopt) << text;
  }
  EXPECT_EQ(Scanner("2147483648").Int(), std::nullopt);
}

}  // namespace
}  // namespace zoravi::test
