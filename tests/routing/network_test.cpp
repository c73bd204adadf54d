/*
 * Runs whole networks and checks what leaves them: discharges in the output file, messages, scores
 * against observed flows and the data offered to other models. The runoff is 1, 2, 3 and 4 mm per
 * hour for subbasins 10 to 40, each with 3.6 km² of its own, so at steady state the outlet carries
 * 10 m³/s. Building already runs initial passes; tests then change the runoff or a shared table
 * between steps. The scores are read after Finish, and each new Build starts the run afresh.
 */
#include "routing/substance_routing.h"
#include "routing/test_network.h"

namespace zoravi::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pointwise;

/// 10 drains into 20, and 20 and 30 together into 40.
std::string Tree(std::string (*channel)(double)) {
  // The argument of a channel is the area draining into it: 3.6 km² from 10, and 7.2 + 3.6 from 20
  // and 30 together.
  return "TG 20 (a=7.2 d=2) OL 10 " + channel(3.6) + "\nTG 40 (a=14.4 d=0.5) SUMTRIB 30&20 " +
         channel(10.8);
}

TEST_F(NetworkTest, SteadyRunoffAddsUpInBothUnitsWhateverTheDivisors) {
  // The values in mm are multiplied by the divisor: at 40, 10 m³/s over 14.4 km² are 2.5 mm, times
  // 0.5 is 1.25; at 20, 3 m³/s are 1.5 mm, times 2 is 3. An unknown unit number keeps the mm
  // values and changes only the title.
  const std::vector<std::tuple<int, std::string, std::vector<double>>> cases = {
      {0, "routed discharge [mm per subbasin] ", {1, 3, 3, 1.25}},
      {1, "routed discharge [ m3 per sec ] ", {1, 3, 3, 10}},
      {2, "routed discharge (unknown measure)", {1, 3, 3, 1.25}}};
  for (const auto& [number, title, discharges] : cases) {
    unit = number;
    Build(Tree(LongChannel));
    Step(100);
    EXPECT_THAT(Series("q.txt").back(), Pointwise(DoubleNear(1e-4), discharges));
    EXPECT_THAT(ReadText("q.txt"),
                HasSubstr(title + "_submodel:routing_model\n"
                                  "--\t--\t--\t--\t0.2500000\t0.5000000\t0.2500000\t1.0000000\n"));
    EXPECT_THAT(Messages(), Not(HasSubstr("adjusted")));
  }
}

TEST_F(NetworkTest, InitialPassesLastAsLongAsTheSlowestWater) {
  Build("TG 10 (a=3.6 d=1)");
  EXPECT_THAT(Messages(), HasSubstr("routing the initialization discharges (1 times)\n.\n"));

  // 13.283 m³/s flow at 1.33 m/s, and take 3.8 h.
  tables = "1000 2000 4 1";
  const std::string slow = "(=0 =0 =10 =80 =9 =30 =15 =0.0025 =18000 =13.283)";
  Build("TG 20 (a=7.2 d=1) OL 10 " + slow + "\nTG 40 (a=14.4 d=1) OL 20 " + slow + " OL 30 " +
        slow);
  // A travel time of 3.76 h counts as 3 whole steps, and the way from 10 through 20 to 40 passes
  // two such channels. The channel from 30 runs beside them and adds nothing. Without channels one
  // pass is enough.
  EXPECT_THAT(Messages(), HasSubstr("(6 times)\n......\n"));
  Step();
  EXPECT_NEAR(Discharge(40), 10, 1e-4);
}

TEST_F(NetworkTest, AdoptsTheMappedAreaAlsoForTheLimitsOfAbstractions) {
  Build("TG 40 (a=99 d=1) OL 30 " + ShortChannel() + " AL 1 (m = extern a.txt 0 1 1 m3/s)");
  EXPECT_THAT(Messages(), HasSubstr("Basin 40: area in contr.file: 99 <-> zone-grid 7.2 "
                                    "(adjusted to the latter)\n"));
  Step();
  // 3 + 4 - 1 = 6 m³/s. The limit of 1 m³/s is 0.5 mm on the mapped 7.2 km²; converted with the 99
  // km² of the description it would allow far less.
  EXPECT_NEAR(Discharge(40), 6, 1e-5);
  EXPECT_NEAR(routing->network()[0].abstraction_total(), 0.5, 1e-6);
}

TEST_F(NetworkTest, RefusesAnImpossibleDischarge) {
  ExpectRefusals({{"TG 40 (a=3.6 d=1) ZL 1 (m = constant 1e30 ) " + ShortChannel(), 103, "TG 40"}});
}

TEST_F(NetworkTest, ListsItsElementsAtTheEnd) {
  Build("TG 40 (a=10.8 d=1) SUMTRIB 10&20 " + ShortChannel() + "\nZL 1 (m = constant 1 ) " +
        ShortChannel() + "\nAL 7 (m = extern a.txt 0 0 0 mm) SP 5 (file = r.txt V0 = 0 C0 = 0)\n" +
        "[abstraction_rule_reservoir_5]\n1\n0 0");
  routing->Finish();
  EXPECT_THAT(Messages(), testing::EndsWith(" free memory TG 40\n, OL 1 (Subb. 10, 20),(only ZL's) "
                                            "\n --> ZLs... 1,\n --> ALs... 7,\n --> SPs... 5 \n"
                                            " Rest... ok\n"));
}

class GaugeTest : public NetworkTest {
 protected:
  /// The value for subbasin 10 in a line of the goodness of fit.
  static double Score(const std::string& label) {
    const std::string text = ReadText("q.txt");
    Scanner scanner(text);
    EXPECT_TRUE(scanner.SkipPast(label + "\t")) << label;
    // The first number after the label belongs to subbasin 10; -99 marks one that cannot be read.
    return scanner.Double().value_or(-99);
  }

  void RouteAndScore(const std::vector<float>& simulated) {
    Build("TG 20 (a=7.2 d=1) OL 10 " + ShortChannel());
    for (const float value : simulated) {
      // Has to be set before the step, which routes the runoff it finds at that moment.
      runoff.runoff[0] = value;
      Step();
    }
    routing->Finish();
  }
};

TEST_F(GaugeTest, ScoresEachShiftAndSkipsGapsAndTheFirstSteps) {
  gauges = "2\n10 2\n20 3 beyond the last column";
  unscored_steps = 1;
  std::vector<std::string> rows{"0 9", "0 1", "0 2", "0 -9999", "0 3", "0 6"};
  rows.resize(30, "0 0");
  WriteSeries("obs.txt", rows);

  RouteAndScore({77, 2, 3, 77, 4, 7});  // 1 too high throughout
  // The first step and the gap drop out, which leaves the observations 1, 2, 3 and 6 with mean 3.
  // Their squared deviations add up to 14 and the four errors of 1 to 4. The constant offset
  // leaves the correlation below at 1.
  EXPECT_NEAR(Score("LIN. R-SQUARE\t0"), 1 - 4 / 14.0, 1e-4);
  EXPECT_EQ(Score("COEFF.VAR.LIN\t0"), 1);

  RouteAndScore({77, 9, 1, 2, 0, 3, 6});  // a step late
  // Each observation now appears one step later in the simulation, so the shift of -1 fits fully.
  // Labels are in capitals for shift 0 and in small letters for the others.
  EXPECT_EQ(Score("lin. R-square\t-1"), 1);
  EXPECT_EQ(Score("log. R-square\t-1"), 1);
  EXPECT_LT(Score("LIN. R-SQUARE\t0"), 0);
  EXPECT_LT(Score("LOG. R-SQUARE\t0"), 0);
}

TEST_F(GaugeTest, GoesOnWithoutAFileOrAfterItsEnd) {
  gauges = "1\n10 1";
  RouteAndScore({1});
  EXPECT_THAT(Messages(), HasSubstr("error opening obs.txt\nRouting will be done without"));
  EXPECT_THAT(ReadText("q.txt"), Not(HasSubstr("R-square")));

  std::vector<float> simulated{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  std::vector<std::string> rows;
  for (const float value : simulated) rows.push_back(fmt::format("{}", value));
  WriteSeries("obs.txt", rows);
  // Three more steps run after the 13 observed rows. If their 50 were scored, the fit could not
  // stay at 1.
  simulated.resize(16, 50);
  RouteAndScore(simulated);
  EXPECT_EQ(Score("LIN. R-SQUARE\t0"), 1);
  EXPECT_THAT(Messages(), HasSubstr("end of discharge file reached!\n"));
  EXPECT_THAT(Messages(), HasSubstr("end of discharge file reached since 1.1.2001, 13. h...\n"));

  WriteSeries("obs.txt", {"1", "1e30"});
  ExpectError([&] { RouteAndScore({}); }, 38, "found 1e+30");
  WriteText("obs.txt", "2001 1 1 2 5\n");
  ExpectError([&] { RouteAndScore({}); }, 38, "the start date 1.1.2001, 1. h");
}

TEST_F(GaugeTest, Switch2FeedsTheObservationOfTheStepExceptInGaps) {
  switch_value = 2;
  gauges = "1\n10 1";
  WriteSeries("obs.txt", {"-9999", "5", "0", "-1", "7"});
  Build("TG 20 (a=7.2 d=1) OL 10 " + ShortChannel());
  // The observation replaces the flow from 10, and 20 adds its own 2. Negative values are gaps,
  // filled with the simulated 1, but 0 is a true observation: 2 + 1, 2 + 5, 2 + 0, 2 + 1, 2 + 7.
  for (const double expected : {3, 7, 2, 3, 9}) {
    Step();
    EXPECT_NEAR(Discharge(20), expected, 1e-5);
  }

  // Over the gap at the start a long channel starts from the simulated runoff, as without
  // observations; -9999 would empty it. Its first step gives less than 3, for its flood plains
  // start empty: by hand, each of its four sub-channels passes 0.8442 of its first sub-interval on.
  std::vector<double> first_steps;
  for (const int with_observations : {2, 1}) {
    switch_value = with_observations;
    Build("TG 20 (a=7.2 d=1) OL 10 " + LongChannel());
    Step();
    first_steps.push_back(Discharge(20));
  }
  EXPECT_EQ(first_steps[0], first_steps[1]);
  EXPECT_GT(first_steps[0], 2);
  EXPECT_LT(first_steps[0], 3);
}

TEST_F(NetworkTest, ShowsItsLinksAndLetsAnotherModelWithdrawWater) {
  Build(Tree(ShortChannel));
  const SubbasinLinks links = LinksOf(routing->network(), 4);
  // Entries are positions, 0 for subbasin 10 up to 3 for 40. Tributaries keep the order of the
  // description, 30 before 20, and subbasins without a routing have number 0.
  EXPECT_THAT(links.tributaries, ElementsAre(0, 2, 1));
  EXPECT_THAT(links.downstream, ElementsAre(1, 3, 3, std::nullopt));
  EXPECT_THAT(links.routing_numbers, ElementsAre(0, 1, 0, 2));
  EXPECT_EQ(MaxStorageCells(routing->network()), 2);
  EXPECT_THAT(routing->exchange().tracer_table_a, ElementsAre(0, 0, 0, 0));

  std::vector<RiverflowRow> table(4);
  routing->SetRiverflowTable(table);
  EXPECT_NEAR(table[2].flow_m3s, 9, 1e-5);  // 3 mm over the 10.8 km² of its channel
  EXPECT_EQ(table[2].routing_number, 2);
  EXPECT_GT(table[2].speed, table[0].speed);

  // The routing works on the caller's rows, not on a copy, so the table has to outlive the steps.
  // A withdrawal counts for one step only: 10 - 0.25, then 10 again.
  table[0].withdrawal = 0.25;
  routing->set_discharge_unit(DischargeUnit::kCubicMetresPerSecond);
  Step(2);
  const auto discharges = Series("q.txt");
  EXPECT_NEAR(discharges[0][3], 9.75, 1e-4);
  EXPECT_NEAR(discharges[1][3], 10, 1e-4);
}

TEST(SubstanceRouting, MixesAndDecays) {
  EXPECT_DOUBLE_EQ(Mix(10, 2, 1, -3), 4);
  EXPECT_EQ(Mix(10, 2, 0, 0), 0);

  std::vector<TracerInfo> substances(3);
  substances[0].radioactive = substances[1].radioactive = true;
  substances[0].half_life = substances[2].half_life = 0.5;
  // A step of 1440 minutes holds two half-lives of 0.5 days, which leaves 0.5 * 0.5; each of its 2
  // sub-steps holds one. A substance lacking either the half-life or the radioactive mark gets the
  // factor 0.
  SetRoutingDecay(substances, 2, 1440);
  EXPECT_NEAR(substances[0].step_decay_factor, 0.25, 1e-9);
  EXPECT_NEAR(substances[0].substep_decay_factor, 0.5, 1e-9);
  EXPECT_EQ(substances[1].step_decay_factor, 0);
  EXPECT_EQ(substances[2].step_decay_factor, 0);
}

}  // namespace
}  // namespace zoravi::test
