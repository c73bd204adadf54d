/*
 * Checks arithmetic helpers, substring helpers and notices, including their results for zero
 * divisors, positions out of range and a log that can't be opened.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "framework/base/arithmetic.h"
#include "framework/base/notices.h"
#include "framework/base/substrings.h"
#include "support/expect_error.h"
#include "support/scratch.h"

namespace zoravi::test {
namespace {

TEST(Arithmetic, NeverDividesByZero) {
  EXPECT_EQ(Multiply(3, -2), -6);
  // (10 * 1 + 2 * 3) / (1 + 3) = 4; weights that add up to 0 give 0.
  EXPECT_EQ(WeightedMean(10, 2, 1, 3), 4);
  EXPECT_EQ(WeightedMean(10, 2, 1, -1), 0);
  // 5 * 8 / (8 - 6) = 20; equal second and third arguments give 0.
  EXPECT_EQ(ScaledRatio(5, 8, 6), 20);
  EXPECT_EQ(ScaledRatio(5, 8, 8), 0);
}

TEST(Arithmetic, ReportsAFloatingPointFaultOnce) {
  std::ostringstream out;
  FpeState state = FpeState::kRaised;
  // Only the first call writes; the state takes one more call to become clear.
  for (const FpeState expected : {FpeState::kReported, FpeState::kClear, FpeState::kClear}) {
    ReportFpe(state, {1, 2, 3, 4}, {0.5, 1e9, 3, 4, 5}, out);
    EXPECT_EQ(state, expected);
  }
  EXPECT_EQ(out.str(), "fpe in i1: 1, i2: 2, i3: 3, i4: 4\na1: 0.5 a2: 1e+09 a3: 3 a4: 4 a5: 5 \n");
}

TEST(Substrings, CutKeepsOneMoreThanTheCount) {
  const struct {
    int start, count;
    const char* kept;
  } cases[] = {
      {1, 2, "bcd"}, {4, 2147483647, "ef"}, {9, 1, ""}, {-1, 2, "abcdef"}, {1, -1, "abcdef"}};
  // A start past the end leaves nothing, a negative start or count leaves the text unchanged, and
  // adding one to the largest count must not overflow.
  for (const auto& c : cases) {
    std::string text = "abcdef";
    CutSubstring(text, c.start, c.count);
    EXPECT_EQ(text, c.kept);
  }
}

TEST(Substrings, FindGivesZeroForTheStartAndForNowhere) {
  EXPECT_EQ(FindSubstring("abcdcd", "cd"), 2);
  // A match at the start and no match look the same to the caller.
  EXPECT_EQ(FindSubstring("abcd", "ab"), 0);
  EXPECT_EQ(FindSubstring("abcd", "x"), 0);
}

TEST(Notices, LogEntriesAreDatedAndMayBeLost) {
  const ScratchDirectory directory;
  // A directory of that name keeps the log from being opened; the line is dropped without an
  // error.
  std::filesystem::create_directory("modell.log");
  WriteLogLine("lost");
  std::filesystem::remove("modell.log");

  WriteLogLine("first");
  WriteLogLine("second");
  const std::string time = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9:]{8} [0-9]{4}\n";
  EXPECT_THAT(ReadText("modell.log"),
              testing::MatchesRegex(time + ": first\n" + time + ": second\n"));
}

TEST(Notices, ReadErrorNamesFileAndCode) {
  ExpectError([] { ReadError("a.grd", ExitCode::kGridUnreadable); }, 22,
              "read error a.grd ! (22)\n");
}

}  // namespace
}  // namespace zoravi::test
