#include "config/run_sections.h"

#include <gmock/gmock.h>

#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

TEST(RunSections, ModelTimeMovesIntoTheCalendarOfTheEndYear) {
  const struct {
    const char* lines;
    ModelDate start, end;
  } cases[] = {
      {"1\n31\n4\n95\n24\n29\n2\n2000\n", {1995, 4, 30, 1}, {2000, 2, 29, 24}},
      {"1\n29\n2\n2000\n24\n0\n13\n2001\n", {2000, 2, 28, 1}, {2001, 12, 1, 24}},
      {"1\n1\n0\n1000\n30\n29\n2\n0\n", {1000, 1, 1, 1}, {1900, 2, 28, 30}},
  };
  for (const auto& c : cases) {
    TestRun run(Rows{{1}});
    run.SetControlFile(fmt::format("[model_time]\n{}", c.lines));
    ReadModelTime(run.context);
    EXPECT_EQ(run.context.time.start, c.start) << c.lines;
    EXPECT_EQ(run.context.time.end, c.end) << c.lines;
  }
}

TEST(RunSections, OutputSettings) {
  TestRun run(Rows{{1}});
  const auto read = [&](const char* interval, const char* list, int names = 2) {
    run.SetControlFile(
        fmt::format("[output_interval]\n{}\n[output_list]\n{}\n[coordinates]\n47\n8\n"
                    "15\n1\n[meteo_data_count]\n{}\n[meteo_names]\na b\nc\n",
                    interval, list, names));
    ReadOutputAndMeteoSections(run.context);
  };
  read("24\n-1\n1\n60", "2 3 first\n7");
  EXPECT_TRUE(run.context.meteo_messages);
  EXPECT_EQ(run.context.time.min_to_int_end, 60);
  EXPECT_EQ(run.context.location.time_shift, 1);
  EXPECT_THAT(run.context.output_list, testing::ElementsAre(3, 7));
  EXPECT_THAT(run.context.meteo_names, testing::ElementsAre("a", "c"));
  read("24\n0\n0\n-60", "0");
  EXPECT_EQ(run.context.time.min_to_int_end, 0);

  ExpectError([&] { read("24", "3\n2\n5\n5"); }, 97, "ascendend order");
  ExpectError([&] { read("24", "1 zone\n2"); }, 17, "codes in output-list");
  ExpectError([&] { read("24", "0", 2147483647); }, 17, "[meteo_names]");

  run.SetControlFile(
      "[output_interval]\n24\n[output_list]\n0\n[coordinates]\n47\n8\n15\n1\n"
      "[meteo_data_count]\n0\n");
  ExpectError([&] { ReadOutputAndMeteoSections(run.context); }, 17, "[meteo_names](EOF)");
}

}  // namespace
}  // namespace zoravi::test
