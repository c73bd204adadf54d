/*
 * Checks channel routing from the bottom up: uniform flow in a cross-section with flood plains,
 * the table of flow rows, the delay and the retention, and then whole channels that combine them.
 * Expected values come from formulas and short hand calculations inside the tests. The river shape
 * is shared, so changing it moves the numbers of several tests. The last test builds a channel
 * from a model description instead and depends on the exact layout of the table files.
 */
#include "routing/channel/channel.h"

#include <cmath>
#include <filesystem>
#include <numeric>

#include "routing/test_network.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr CrossSection kShape{
    .main = {10, 30}, .flood = {80, 15}, .bankfull_depth = 1.5F, .root_slope = 0.05F};
constexpr ChannelParameters kRiver{
    .k_main = 1, .k_flood = 4, .shape = kShape, .length = 20'000, .area = 100};

/// m³/s at a given depth.
double ManningDischarge(const FlowSection& section, double depth) {
  const double area = section.width * depth;
  // Manning's formula; 0.05 repeats the root_slope of kShape and has to change with it. The main
  // section at 1 m gives 10 * 30 * (10 / 12)^(2/3) * 0.05 = 13.28 m³/s.
  return area * section.strickler * std::pow(area / (section.width + 2 * depth), 2.0 / 3) * 0.05;
}

TEST(Hydraulics, FindsTheDepthOfUniformFlow) {
  const UniformFlow within_banks = SolveUniformFlow(ManningDischarge(kShape.main, 1), 3, kShape);
  EXPECT_NEAR(within_banks.main.depth, 1, 0.01);
  EXPECT_EQ(within_banks.FloodShare(), 0);
  EXPECT_EQ(within_banks.Velocity(), within_banks.main.velocity);

  // The depths belong together: 2.5 m in the main channel is the bankfull 1.5 m plus 1 m over the
  // flood plains. That makes 52.7 + 59.0 m³/s, a flood share of 0.53.
  const double main = ManningDischarge(kShape.main, 2.5);
  const double flood = ManningDischarge(kShape.flood, 1);
  const UniformFlow flooding = SolveUniformFlow(main + flood, 1, kShape);
  EXPECT_NEAR(flooding.main.depth, 2.5, 0.02);
  EXPECT_NEAR(flooding.flood.depth, 1, 0.02);
  EXPECT_NEAR(flooding.FloodShare(), flood / (main + flood), 0.01);
  EXPECT_NEAR(flooding.main.discharge + flooding.flood.discharge, main + flood, 1e-9);
}

TEST(WqTable, FindsTheRowBelowAFlowAndDividesTheChannel) {
  const WqTable table(kRiver, {.q_min = 1, .q_max = 1000, .intervals = 3, .subintervals = 6}, 60,
                      "");
  // The rows stand at 1, 10, 100 and 1000 l/s per km², but FindRow takes mm per step: 1 l/s per
  // km² over an hour is 0.0036 mm. Flows outside the table get its first or last row.
  const std::vector<std::pair<float, float>> found_for_given = {
      {1, 0}, {1, -5}, {1, 9.9F}, {10, 10.1F}, {100, 999}, {1000, 1001}, {1000, 1e30F}};
  for (const auto& [found, given] : found_for_given) {
    EXPECT_FLOAT_EQ(table.FindRow(given * 0.0036F).specific_discharge, found) << given;
  }

  // 0.1 m³/s run 5 cm deep at 0.2 m/s.
  const double slowest = table.rows().front().travel_time;
  EXPECT_NEAR(slowest, 20'000 / 0.2 / 3600, 0.5);
  const double spread = slowest - table.rows().back().travel_time;
  // The count is the smallest that keeps the spread of travel times within one hourly step per
  // sub-channel; with one fewer it would exceed a step.
  EXPECT_LE(spread / table.sub_channel_count(), 1);
  EXPECT_GT(spread / (table.sub_channel_count() - 1), 1);
  EXPECT_EQ(table.longest_delay(), static_cast<int>(slowest / table.sub_channel_count() * 6));
}

TEST(WqTable, DividesTheChannelInSinglePrecision) {
  // 12.5 minutes are 5 sub-intervals of 2.5 minutes; in double precision the float nearest to
  // 5 / 24 h would give 4.
  EXPECT_EQ(SubChannelDelay(5.0F / 24, 1, 60, 24), 5);
  EXPECT_EQ(SubChannelDelay(7.0F / 24, 1, 60, 24), 7);
  EXPECT_EQ(SubChannelDelay(3, 2, 60, 4), 6);
  // The spread in steps is rounded up and is at least 1: 10.51 - 0.5 = 10.01 gives 11, and a
  // negative spread gives 1.
  for (const auto& [slowest, fastest, count] : std::vector<std::tuple<float, float, int>>{
           {3, 2, 1}, {3.01F, 2, 2}, {2, 3, 1}, {10.5F, 0.5F, 10}, {10.51F, 0.5F, 11}}) {
    EXPECT_EQ(SubChannelCount(slowest, fastest, 60), count) << slowest << " " << fastest;
  }
}

TEST(Translation, BridgesAGrowingDelayAndOverwritesOnAShrinkingOne) {
  std::vector<float> cells{0, 5, 0, 0, 0};
  std::vector<float> outputs;
  int previous = 1;
  for (const auto& [input, delay] : std::vector<std::pair<float, int>>{
           {7, 1}, {2, 3}, {9, 3}, {8, 3}, {4, 1}, {6, 0}, {3, 2}, {1, 2}, {1, 2}}) {
    Translate(cells, std::vector{input}, std::exchange(previous, delay), delay);
    outputs.push_back(cells[0]);
  }
  // An input lands its delay after its own step. The 2 of step 2 is due in step 5 and also fills
  // steps 3 and 4, which the longer delay leaves open. The 9 due in step 6 is overwritten by the 4
  // and then by the 6; the 8 due in step 7 gives way to the 3, which bridges steps 7 and 8.
  EXPECT_THAT(outputs, ElementsAre(5, 7, 2, 2, 2, 6, 3, 3, 3));
}

TEST(Retention, SplitsThePreviousOutflowByThePreviousShare) {
  // The inflow 10 splits into 8 and 2, the previous outflow 4 into 2 and 2. Main: 8 * 0.75 + 2 *
  // 0.25; flood plains: 2 * 0.5 + 2 * 0.5.
  EXPECT_DOUBLE_EQ(Retain({10, 0.2}, {4, 0.5}, {.main = 0.25, .flood = 0.5}), 6 + 0.5 + 1 + 1);
}

TEST(Channel, DelaysAndFlattensAWaveWithoutLosingIt) {
  // The wave stays within one row of the table, so the delay is constant.
  Channel channel(kRiver, {.q_min = 10, .q_max = 1000, .intervals = 2, .subintervals = 4}, 60, "");
  const int count = channel.table().sub_channel_count();
  ASSERT_GT(count, 1);
  channel.Fill(0.1F, 0.1F);
  double volume = 0;
  double moment = 0;
  for (int step = 0; step < 200; ++step) {
    std::vector<float> flow(4, step == 0 ? 0.3F : 0.1F);
    channel.Route(flow);
    const double wave = std::accumulate(flow.begin(), flow.end(), 0.0) / 4 - 0.1F;
    volume += wave;
    moment += wave * step;
  }
  EXPECT_NEAR(volume, 0.2, 1e-4);
  const double storage_lag = 1 / (std::exp(1.0) - 1);  // steps, for k = 1
  // The centre of the wave shows its mean lag. Each sub-channel adds its delay, 4 sub-intervals to
  // the step, and the mean lag of a storage that keeps exp(-1) per step, about 0.58 steps.
  EXPECT_NEAR(moment / volume, count * (channel.table().rows()[0].delay / 4.0 + storage_lag), 0.05);
}

TEST(Channel, CarriesAFloodThatIsSlowerThanTheSmallestDischarge) {
  ChannelParameters swamp = kRiver;
  swamp.shape.flood = {3000, 2};
  Channel channel(swamp, {.q_min = 200, .q_max = 2000, .intervals = 9, .subintervals = 1}, 60, "");
  // 5 mm per hour are about 1389 l/s per km², yet on this broad, rough flood plain they travel
  // longer than the first row at 200. Cells sized for the delay of the first row would be too few.
  ASSERT_GT(channel.table().FindRow(5).delay, channel.table().rows()[0].delay + 1);
  channel.Fill(0.7F, 0.7F);
  std::vector<float> flow;
  for (int step = 0; step < 300; ++step) {
    flow = {5};
    channel.Route(flow);
  }
  EXPECT_NEAR(flow[0], 5, 1e-4);
}

using WqTableFileTest = NetworkTest;

TEST_F(WqTableFileTest, ShowsTheDefaultsAndTheRows) {
  tables = "100 1000 1 2";
  // A directory of that name makes opening the table fail. This is only reported, and the other
  // tables are still written.
  std::filesystem::create_directory("wq_table.003");
  Build("TG 40 (a=14.4 d=1) OL 30 " + ShortChannel() +
        "\nSUMTRIB 10&20 (=0.005 =-1 =0 =0 =0 =0 =0 =0 =0 =0)\n"
        "ZL 1 (m = constant 1) (=2 =3 =10 =80 =9 =30 =15 =0.0025 =9000 =13.283)");
  EXPECT_THAT(Messages(),
              HasSubstr("error opening file wq_table.003 (check user rights or disk space)\n"));
  EXPECT_THAT(ReadText("wq_table.001"),
              testing::StartsWith("waterlevel-discharge-table for the channel of subbasins 10 and "
                                  "20 to the outlet of subbasin 40\n"
                                  "input parameters from the control file:\n"
                                  "------------------------------------------\n"
                                  "storage constant mean channel [h] : -9999.00\n"
                                  "storage constant flood plain [h]  :    0.01\n"
                                  "width of the mean channel [m]     :    0.10\n"
                                  "width of flood plains  [m]        :    0.10\n"
                                  "depth of mean channel  [m]        :    0.10\n"
                                  "Manning-coef. mean chan[m^(1/3)/s]:    1.00\n"
                                  "Manning-ceof. flood pl.[m^(1/3)/s]:    1.00\n"
                                  "slope angle            [1/1]      :  0.0010\n"
                                  "channel length         [m]        :     1.0\n"));
  // 13.283 m³/s fill the channel 1 m deep and take 1.88 h.
  const std::string inflow = ReadText("wq_tabZL.005");
  // The area of 13.283 km² turns the last row, 1000 l/s per km², into 13.283 m³/s; 9000 m at 1.33
  // m/s then take 1.88 h.
  EXPECT_THAT(inflow, HasSubstr("of inflow 1 to the outlet of subbasin 40\n"));
  EXPECT_THAT(inflow, testing::EndsWith("\n  2  3.600 1000.0   13.28   1.00  0.00  1.33   1.33   "
                                        "0.00   1.88    1   0.000\n"));
}

}  // namespace
}  // namespace zoravi::test
