/*
 * Covers water that enters a subbasin from a file and water that abstractions take out, to a file
 * or to an inflow elsewhere. Most cases use a subbasin of 3.6 km², where 1 mm in an hourly step is
 * 1 m³/s, so its runoff of 4 mm reads directly as 4 m³/s. The tests step the routing and compare
 * the remaining discharge. Transfers also depend on the order of the subbasins in the description,
 * since those are routed one after the other.
 */
#include "routing/test_network.h"

namespace zoravi::test {
namespace {

using InflowTest = NetworkTest;
using AbstractionTest = NetworkTest;

const std::string kHead = "TG 40 (a=3.6 d=1)\n";

std::string FileInflow(std::string_view values) {
  return fmt::format("{}ZL 1 (m = extern {} ) {}", kHead, values, ShortChannel(10));
}

TEST_F(InflowTest, TakesOneRowOfItsFileInEachStep) {
  WriteText("in.txt", "head\n2001 1 1 1 0 99\n2000 1 1 1 0 99\n101 1 1 1 0 5\n2001 1 1 2 0 7\n");
  // The search for the start date begins at row 3, so the matching row 2 with its 99 is passed
  // over. Row 3 has the wrong year, and in row 4 the year 101 counts as 2001. With the runoff of 4
  // this gives 4 + 5 and then 4 + 7.
  Build(FileInflow("in.txt 3 6"));
  for (const double expected : {9, 11}) {
    Step();
    EXPECT_NEAR(Discharge(40), expected, 1e-4);
  }
  ExpectError([&] { Step(); }, 35, "from in.txt (or from its buffer) for inflow 1\nreached end");

  // Started from row 2, the first step fits, but the second meets the year 2000. Dates are
  // compared in each step and rows are not skipped to find a match.
  Build(FileInflow("in.txt 2 5"));
  ExpectError([&] { Step(2); }, 36,
              "in in.txt:\n     read: 2000.1.1, 1. h,\nshould be: 2001.1.1, 2. h.\n");

  // Columns count from 1 and include the four of the date, so 4 is no value column and 7 lies
  // beyond the row.
  ExpectRefusals({
      {FileInflow("none.txt 1 5"), 37, "error opening none.txt for inflow 1\n"},
      {FileInflow("in.txt 6 5"), 38, "in in.txt for row 6\nactual reached row: 4\n"},
      {FileInflow("in.txt 5 5"), 38,
       "1.1.2001, 1. h in in.txt not found (search started at row 5)"},
      {FileInflow("in.txt 1 7"), 38,
       "ZL[1] and the follwoing 0 tracer values starting from column 7"},
      {FileInflow("in.txt 1 4"), 38, "starting from column 4"},
  });
}

TEST(ShareOfSupply, LeavesTheMinimumFlowAndKeepsToTheCapacity) {
  for (const auto& [available, taken] :
       std::vector<std::pair<float, double>>{{8, 3}, {2.5F, 0.25}, {1, 0}, {30, 10}}) {
    // The limits are minimum flow, share and capacity: (8 - 2) * 0.5 = 3, while (30 - 2) * 0.5 =
    // 14 is cut to 10.
    EXPECT_DOUBLE_EQ(ShareOfSupply({2, 0.5F, 10}, {available, 0}), taken);
  }
  // A share of 0.6 would again be 4.8, but after the 4.8 already taken only 10 - 2 - 4.8 = 3.2
  // remain above the minimum flow.
  EXPECT_NEAR(ShareOfSupply({2, 0.6F, 10}, {10, 4.8}), 3.2, 1e-6);
}

TEST_F(AbstractionTest, LimitsAreMillimetresUnlessTheUnitSaysOtherwise) {
  for (const auto& [unit_word, left] : std::vector<std::pair<std::string, double>>{
           {"mm )", 3.5}, {")", 3.5}, {"m3/s)", 3}, {"[m^3/s]", 3}, {"m3s", 3}}) {
    // A limit in mm is divided by the divisor, so 1 mm becomes 0.5 m³/s; a limit in m³/s is used
    // as it stands.
    Build("TG 40 (a=3.6 d=2) AL 1 (m = extern a.txt 0 1 1 " + unit_word);
    Step();
    EXPECT_NEAR(Discharge(40), left, 1e-5) << unit_word;
  }
}

TEST_F(AbstractionTest, FollowsItsFileAsFarAsThereIsWater) {
  const auto from_file = [](std::string_view input, int column, std::string_view output = "a.txt") {
    return fmt::format("{}AL 8 (m = from_file input_file = {} column = {} output_file = {})", kHead,
                       input, column, output);
  };
  WriteSeries("in.txt", {"0 1", "0 9", "0 2.5"});
  Build(from_file("in.txt", 1));
  // The 9 is cut to the 4 available, and after the end of the file its last value 2.5 goes on. An
  // inflow file that ends stops the run instead.
  Step(4);
  EXPECT_NEAR(Discharge(40), 1.5, 1e-5);
  routing->FlushBuffers();
  EXPECT_EQ(ReadText("a.txt"),
            "abstraction_8\nYY\tMM\tDD\tHH\tm^3/s\nYY\tMM\tDD\tHH\t----------\n"
            "2001\t 1\t 1\t 1\t1\n2001\t 1\t 1\t 2\t4\n"
            "2001\t 1\t 1\t 3\t2.5\n2001\t 1\t 1\t 4\t2.5\n");

  WriteText("late.txt", "2001 1 1 2 0\n");
  // Here columns count from 0 and leave out the date, so two values allow 0 and 1. On Linux
  // /dev/full can be opened but refuses what is written, which gives an error number of its own.
  ExpectRefusals({
      {from_file("none.txt", 0), 37, "error opening none.txt for abstraction 8\n"},
      {from_file("late.txt", 0), 38, "starting date 1.1.2001, 1. h in late.txt not found.\n"},
      {from_file("in.txt", 2), 38, "TG 40, AL 8: found the column 2"},
      {from_file("in.txt", -1), 38, "the column -1"},
      {from_file("in.txt", 0, "no/a.txt"), 37, "error opening no/a.txt for abstraction 8\n"},
      {from_file("in.txt", 0, "/dev/full"), 61, "error opening reservoir file /dev/full\n"},
  });
}

TEST_F(AbstractionTest, BuffersTheRowsOfItsFileUntilTheyFillABuffer) {
  Build(kHead + "AL 3 (m = extern a.txt 0 0.5 9 mm)");
  Step(7281);
  EXPECT_TRUE(LoadSeries("a.txt").empty());
  // Row 7282 no longer fits, so the 7281 rows before it go to disk and it waits in the buffer
  // itself.
  Step();
  EXPECT_EQ(LoadSeries("a.txt").size(), 7281);
  EXPECT_THAT(Messages(), testing::HasSubstr("flushing to disk: a.txt (262143 buffersize)\n"));
}

TEST_F(AbstractionTest, ARuleFillsItsTargetUpToTheCap) {
  // The rule is interpolated between its rows: a flow of 4 lies halfway to 8 and gives 2. Without
  // a TargetCap line an internal transfer moves nothing, whereas an abstraction to a file needs no
  // cap and keeps the last value, 4, beyond the table.
  const std::string rule = "[abstraction_rule_abstraction_1]\n2\n0 0\n8 4\n";
  const std::string transfer = kHead + "AL 1 (m = intern_with_rule)\n" +
                               "TG 10 (a=3.6 d=2) ZL 1 (m = intern ) " + ShortChannel(50) + "\n";
  for (const auto& [cap, moved] : std::vector<std::pair<std::string, double>>{
           {"TargetCap = 9", 2}, {"TargetCap = 2", 1.5}, {"TargetCap = 0.1", 0}, {"", 0}}) {
    Build(transfer + rule + cap);
    Step();
    EXPECT_NEAR(Discharge(40), 4 - moved, 1e-5) << cap;
    EXPECT_NEAR(Discharge(10), 1 + moved, 1e-5) << cap;
  }

  runoff.runoff[3] = 20;
  Build(kHead + "AL 1 (m = extern_with_rule a.txt)\n" + rule);
  Step();
  EXPECT_NEAR(Discharge(40), 16, 1e-5) << "beyond the last row";

  ExpectRefusals({
      {transfer, 34, "section [abstraction_rule_abstraction_1] not found in control file\n"},
      {transfer + rule + "TargetCap 9", 34, "expected \"TargetCap =\" and 1 flow(s)"},
      {transfer + rule + "TargetCap =", 34, "TG 40, AL 1): found the end of the line"},
  });
}

TEST_F(AbstractionTest, ATransferAgainstTheRoutingOrderArrivesAStepLater) {
  Build("TG 10 (a=3.6 d=1) ZL 1 (m = intern ) " + ShortChannel(7) + "\n" + kHead +
        "AL 1 (m = intern 0 0.5 99 mm)");
  runoff.runoff[3] = 10;
  // Subbasin 10 is routed before 40 has given its water. The first step therefore brings half of
  // the 4 from the initial passes, the second half of the 10 from the step before.
  for (const double expected : {1 + 2, 1 + 5}) {
    Step();
    EXPECT_NEAR(Discharge(10), expected, 1e-5);
  }
}

TEST_F(AbstractionTest, TransfersMustPairOff) {
  const std::string giver = " AL 1 (m = intern 0 1 1 mm)\n";
  const std::string taker = "TG 10 (a=3.6 d=1) ZL 1 (m = intern ) " + ShortChannel() + "\n";
  // An internal inflow needs exactly one internal abstraction of its number, in another subbasin.
  // The cases are two givers, both ends in one subbasin, no giver and no taker.
  ExpectRefusals({
      {taker + kHead + giver + giver, 300, "description 2 for TG 40:\nInflow 1 is already"},
      {taker + giver, 301, "inflow ZL 1 are both defined for the same routing-subbasin TG 10.\n"},
      {taker + kHead + "AL 1 (m = extern a.txt 0 1 1 mm)", 302, "for TG 10:\nInternal Inflow ZL 1"},
      {kHead + giver, 303, "inflows:\nin routing description 1 for TG 40:\nInternal abstraction"},
  });
}

}  // namespace
}  // namespace zoravi::test
