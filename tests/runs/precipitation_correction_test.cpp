#include <gmock/gmock.h>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

// A zone limit beyond the range of a float once made the refit of the corrected regression sample
// the zone without end.
TEST(PrecipitationCorrection, AZoneLimitBeyondTheFloatsIsRefusedBeforeTheRefit) {
  for (const int line : {2, 4}) {
    SCOPED_TRACE(line);
    Catchment catchment({.days = 4});
    catchment.Set("precipitation", "method", 2);
    catchment.Write();
    std::string text = ReadText("in/regression.txt");
    std::size_t start = 0;
    for (int skipped = 1; skipped < line; ++skipped) start = text.find('\n', start) + 1;
    const std::size_t limit = text.find(" 1200 ", start);
    WriteText("in/regression.txt", text.replace(limit, 6, " 1e39 "));

    const Outcome outcome = RunProgram({"model.ctrl"}, {.seconds = 30});
    EXPECT_EQ(outcome.exit_code, 49);
    EXPECT_THAT(outcome.output,
                testing::HasSubstr(fmt::format("error in in/regression.txt, line {}: found 1e+39, "
                                               "expected a number within the range of a float\n",
                                               line)));
  }
}

}  // namespace
}  // namespace zoravi::test
