#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

constexpr int kDaysWithData = 4;

/// Leaves the header and the first days of a station file.
void CutStationFile(const std::string& variable) {
  const std::string path = "in/" + variable + ".txt";
  const std::string text = ReadText(path);
  std::size_t length = 0;
  for (int line = 0; line < 5 + kDaysWithData; ++line) length = text.find('\n', length) + 1;
  WriteText(path, text.substr(0, length));
}

std::map<std::string, std::string> TakeOutputs() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("out")) {
    files[entry.path()] = ReadText(entry.path());
  }
  for (const auto& file : files) std::filesystem::remove(file.first);
  return files;
}

TEST(EndOfData, EndsTheRunAsTheEndDateWould) {
  Catchment catchment({.days = 8});
  catchment.SetPeriod(catchment.dates.front(), catchment.dates[kDaysWithData - 1]);
  catchment.Write();
  ASSERT_EQ(RunProgram().exit_code, 0);
  const auto planned = TakeOutputs();
  ASSERT_TRUE(planned.contains("out/temperature.grd"));

  catchment.SetPeriod(catchment.dates.front(), catchment.dates.back());
  catchment.Write();
  for (const auto& variable : catchment.weather) CutStationFile(variable.first);
  ASSERT_EQ(RunProgram().exit_code, 0);
  auto cut = TakeOutputs();
  for (const auto& [name, bytes] : planned) EXPECT_TRUE(cut[name] == bytes) << name;
}

TEST(EndOfData, OfOneVariableAloneIsAnError) {
  const Catchment catchment({.days = 8});
  catchment.Write();
  CutStationFile("wind_speed");
  const Outcome outcome = RunProgram();
  EXPECT_EQ(outcome.exit_code, 52);
  EXPECT_THAT(outcome.output, testing::HasSubstr("error in date columns of wind_speed"));
}

}  // namespace
}  // namespace zoravi::test
