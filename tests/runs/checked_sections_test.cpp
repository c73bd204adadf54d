// The sections that a run checks, or passes over, without acting on them.

#include <gmock/gmock.h>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

TEST(CheckedSections, ChangeNothingInARunButMustBeSound) {
  Catchment catchment({.days = 3});
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);
  // The discharge without the three extra sections is the measure for the run that has them.
  const std::string discharge = ReadText("out/discharge.txt");

  catchment.sections["substance_transport"] = {
      "1",
      "salt non_radioactive non_evaporating min_conc = 0 max_conc = 9 g/l soilini = 1 gwini = 1 "
      "statcode = 2001 gridcode = 3 path = extra/ statext = txt gridext = grd"};
  catchment.sections["ExternalCoupling"] = {
      "1", "extra/ready", "10", "D", "1440", "0", "1", "extra/rain precipitation Sum",
      "0", "extra/done",  "go"};
  catchment.sections["irrigation"] = {"1"};  // and no table
  catchment.Write();
  // The directory must exist, or a file could be missing merely because it could not be created.
  std::filesystem::create_directory("extra");
  const Outcome outcome = RunProgram();
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_THAT(outcome.output, testing::HasSubstr("reading parameters for tracer 1 ...done.\n"));
  EXPECT_EQ(ReadText("out/discharge.txt"), discharge);
  EXPECT_TRUE(std::filesystem::is_empty("extra"));

  // Set counts the lines of a section from 1, so this cuts the tracer line down to its name.
  catchment.Set("substance_transport", 2, "salt");
  catchment.Write();
  EXPECT_EQ(RunProgram().exit_code, 56);

  // The tracer line is still damaged; code 10 instead of 56 shows that the coupling is refused
  // first.
  catchment.Set("ExternalCoupling", 4, "daily");
  catchment.Write();
  EXPECT_EQ(RunProgram().exit_code, 10);
}

}  // namespace
}  // namespace zoravi::test
