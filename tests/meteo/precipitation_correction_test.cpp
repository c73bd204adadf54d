/*
 * Runs CorrectPrecipitation on small data sets and checks what it leaves in the precipitation
 * interpolator, first for gauges, then for regression zones, then for the message and the errors.
 * MeteoRun writes the inputs and Start loads them. The correction, built on the same context and
 * weather, changes the loaded values in place, so results are read afterwards through the
 * reference that Start returned.
 */
#include "meteo/precipitation_correction.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>

#include "meteo_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::DoubleEq;
using testing::ElementsAre;

const Variable kTemperature{.station_files = "t.txt", .max_distance = 10};
const Variable kWind{.name = "wind_speed", .station_files = "w.txt", .max_distance = 10};

// The values are the switch, the temperature limit, then factor and wind slope for rain and the
// same pair for snow. At wind 5, rain is multiplied by 1.05 + 0.02 * 5 = 1.15 and snow by 1.5 +
// 0.1 * 5 = 2.
std::string Section(int on = 1) {
  return fmt::format("[precipitation_correction]\n{}\n0.5\n1.05\n0.02\n1.5\n0.1\n", on);
}

// The gauges stand 100 apart while temperature and wind reach only 10, so a gap at one gauge is
// not filled from its neighbour.
std::vector<double> CorrectedGauges(std::vector<Variable> variables, int on = 1) {
  MeteoRun run;
  const std::vector<Position> gauges = {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}};
  WriteStations(gauges, {{10, 10, 10, 10, kGap}});
  WriteStations(gauges, {{4, 0.5, kGap, -3, 4}}, "t.txt");
  WriteStations(gauges, {{5, 5, 5, kGap, 5}}, "w.txt");
  variables.insert(variables.begin(), {.name = "precipitation"});
  const Interpolator& precipitation = run.Start(variables, Section(on));
  PrecipitationCorrection(run.context, *run.weather, 0).CorrectPrecipitation();
  return precipitation.inputs().station_files.front().values();
}

// A temperature of 0.5 lies on the limit and already counts as snow: 10 * 2 = 20. A gauge without
// temperature is taken as rain, and one without wind gets the bare factor: 10 * 1.5 = 15.
TEST(PrecipitationCorrection, ScalesGaugesByPhaseAndWind) {
  const auto are = [](auto... values) { return ElementsAre(DoubleEq(values)..., kGap); };
  EXPECT_THAT(CorrectedGauges({kTemperature, kWind}), are(11.5, 20, 11.5, 15));
  EXPECT_THAT(CorrectedGauges({kTemperature}), are(10.5, 15, 10.5, 15));
  EXPECT_THAT(CorrectedGauges({kWind}), are(11.5, 11.5, 11.5, 10.5));
  EXPECT_THAT(CorrectedGauges({kTemperature, kWind}, 0), are(10, 10, 10, 10));
}

TEST(PrecipitationCorrection, RefitsAndRejoinsTheHeightZones) {
  struct Case {
    std::vector<float> read;
    std::vector<float> corrected;
    float top = 3000;  // m
  };
  // It rains up to 1200 m, with the factor 1.05, and snows above, with 1.5, up to the top at 3000
  // m.
  const Case cases[] = {
      // 4.2 at 1000 m and 9 at 2000 m
      {{2, 0.002, 1000, 2, 0.002, 2000, 2, 0.002},
       {2.1, 0.0021, 1000, -0.6, 0.0048, 2000, 3, 0.003}},
      // Two zones, which then meet at a new limit
      {{0, 0, 0, 10, 0.002, 1000, 12, 0}, {0, 0, 0, 10.5, 0.0021, 1.5 / 0.0021, 12, 0}},
      {{0, 0, 0, 10, 0, 1000, 12, 0}, {0, 0, 0, 10.5, 0, 1000, 12, 0}},
      // No room for the middle zone
      {{2, 0.002, 1000, 7, 0.5, 1000, 4, 0}, {2.1, 0.0021, 1000, 7, 0.5, 1000, 4, 0}},
      // None for the highest
      {{0, 0, 0, 0, 0, 2999.9998, 4, 1e-5}, {0, 0, 0, 0, 0, 2999.9998, 4, 1e-5}},
      {{kGap, 1, 1000, 1, 1, 2000, 1, 1}, {kGap, 1, 1000, 1, 1, 2000, 1, 1}},
      // A top without end leaves the highest zone as it is, and the middle one joins it: from 4.2
      // at 1000 m to 6 at 2000 m
      {{2, 0.002, 1000, 2, 0.002, 2000, 2, 0.002},
       {2.1, 0.0021, 1000, 2.4, 0.0018, 2000, 2, 0.002},
       INFINITY}};
  // In the second case 10.5 + 0.0021 h reaches 12 at about 714 m, which becomes the limit. In the
  // third the middle zone is flat and never reaches 12, so the limit stays at 1000 m.
  for (const Case& c : cases) {
    MeteoRun run;
    std::vector<float> record = c.read;
    record.insert(record.end(), {kGap, 0, 0});
    WriteRegression({record});
    // 12.5 - 0.01 * 1200 = 0.5, the limit in Section, which puts the change from rain to snow at
    // 1200 m.
    WriteRegression({OneLine(12.5, -0.01)}, "t.txt");
    const Interpolator& precipitation = run.Start(
        {{.name = "precipitation", .method = 2}, {.method = 2, .regression_files = "t.txt"}},
        Section());
    PrecipitationCorrection(run.context, *run.weather, c.top).CorrectPrecipitation();

    const RegressionCoefficients found = precipitation.GetRegressionCoefficients(0);
    const auto [low, middle, high] = found.zones;
    const float values[] = {low.intercept,   low.gradient,      found.zone_limit1, middle.intercept,
                            middle.gradient, found.zone_limit2, high.intercept,    high.gradient};
    for (int k = 0; k < 8; ++k) {
      // The tolerance is relative, as gradients are a thousand times smaller than intercepts; the
      // 1e-9 serves the coefficients expected to be 0.
      EXPECT_NEAR(values[k], c.corrected[k], 1e-5 * std::abs(c.corrected[k]) + 1e-9)
          << "case " << &c - cases << ", coefficient " << k;
    }
  }
}

TEST(PrecipitationCorrection, LogsThatThereIsNoPrecipitation) {
  MeteoRun run;
  WriteStations({{0, 0}}, {{1}});
  // The capital letter is enough for the variable not to be found.
  run.Start({{.name = "Precipitation"}}, Section());
  const auto correct = [&] {
    PrecipitationCorrection(run.context, *run.weather, 0).CorrectPrecipitation();
  };
  correct();
  EXPECT_EQ(ReadText("modell.log"),
            "Es erfolgt keine Niederschlagskorrektur, da [Niederschlag] in model.$$$ nicht "
            "gefunden wurde!\n\n");

  std::filesystem::remove("modell.log");
  // A directory of the same name makes it impossible to open the log as a file.
  std::filesystem::create_directory("modell.log");
  ExpectError(correct, 61, "error opening log-file modell.log");

  // The factors are demanded even with the switch at 0: the rain factor is the first value missing
  // here.
  run.SetControlFile("[precipitation_correction]\n0\n0.5\n");
  ExpectError(correct, 17, "Konstante Regen fuer precipitation_correction");
}

}  // namespace
}  // namespace zoravi::test
