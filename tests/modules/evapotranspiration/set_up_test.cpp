/*
 * Checks what the evapotranspiration module accepts, refuses and registers when it starts. Every
 * case uses an EvaporationRun of its own and gives Start two sets of overrides, first grid values
 * and then numbered control entries, so no case affects the next. Refusals are matched by error
 * code and by a part of the message. The last test goes on through one time step and reads back
 * the messages, series and grids that were written.
 */
#include "evapotranspiration_fixture.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
constexpr float kWithout = EvaporationRun::kWithout;

TEST(EvapotranspirationSetUp, RefusesBadLinesAndMissingGrids) {
  struct Case {
    EvaporationRun::Lines lines;
    EvaporationRun::Grids grids;
    int code;
    std::string_view text;
  };
  // Entry 26 shows several rules at once. Text that can't be read counts as 0 and is too small,
  // 0.6 is too large for the first number, and 0.25 + 0.5 + 0.25 + 0.02 = 1.02 is too far from a
  // sum of 1.
  const Case cases[] = {
      {{{2, "720"}, {3, "3"}}, {}, 44, "method: 3, timestep: 720 minutes"},
      {{{4, "1 2 3 PEC"}}, {}, 45, "PEC-parameter for \nHAMON-evaporation"},
      {{{4, "1 1 1 1 1 1 1 1 1 1 1 1 PEC"}}, {}, 45, "fh-parameter for \nHAUDE-evaporation"},
      {{{25, "rgex.txt x"}}, {}, 17, "Name of the RGEX-stat.file for evapotranspiration"},
      {{{26, "unreadable"}}, {}, 10, "mit 0 zu klein"},
      {{{26, "0.6 0.4 0 0"}}, {}, 10, "mit 0.6 zu gross"},
      {{{26, "0.25 0.5 0.25 0.02"}}, {}, 10, "Summe: 0.25 + 0.5 + 0.25 + 0.02 = 1.02\n"},
      {{{27, "0 0 0 0"}}, {}, 10, "mindestens eine lineare Beziehung"},
      {{{27, "0.5 1 0 0"}}, {}, 10, "gefunden!\nCS[0]=0.5, CS[1]=1, CS[2]=0, CS[3]=0\n\nBesser"},
      {{{27, "1 0 1 0"}}, {}, 10, "keine Nullstelle"},
      {{{28, "0.8 -1"}},
       {{"sunshine_duration", kWithout}},
       10,
       "line 30: found the transmissivity 0.8 with the amplitude -1"},
      {{{31, "0.6"}}, {}, 10, "Fehler beim Lesen der Aufteilungsrate"},
      {{{31, "1.2 0"}}, {}, 10, "Amplitude_Anteil_Tag: 1.2\n"},
      {{{3, "0"}}, {}, 46, "Sonnenscheindauer"},
      {{{2, "1440"}, {3, "5"}}, {}, 46, "Sonnenscheindauer"},
      {{}, {{"global_radiation", kWithout}, {"sunshine_duration", kWithout}}, 46, "Nettostrahlung"},
      {{}, {{"air_humidity", kWithout}}, 46, "Dampfdruck"},
      {{{2, "1440"}, {3, "4"}}, {}, 46, "Dampfdruck"},
      {{{2, "1440"}, {3, "4"}}, {{"air_humidity_14", 1}}, 33, "temperature_14"},
      {{{2, "1440"}}, {{"temperature_night", kWithout}}, 33, "temperature_night"},
      {{}, {{"root_depth1", kWithout}}, 33, "root_depth1"},
      {{}, {{"soil_storage", kWithout}}, 33, "soil_storage"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.text);
    ExpectError([&] { EvaporationRun().Start(bad.grids, bad.lines); }, bad.code, bad.text);
  }
}

TEST(EvapotranspirationSetUp, AcceptsTheLimits) {
  // These lie just inside what the test above refuses: 0.5 passes as the first number of entry 26
  // where 0.6 fails, and a sum of 1.005 passes where 1.02 fails. With steps of 720 minutes
  // temperature_night may be absent, while 1440 minutes need it.
  const EvaporationRun::Lines cases[] = {
      {{26, "0.05 0.95 0 0"}},
      {{26, "0.5 0.25 0.25 0.005"}},
      {{28, "none"}, {29, "none"}, {30, "1 2 more"}, {31, "1 0"}},
      {{2, "720"}}};
  for (const auto& lines : cases) {
    EXPECT_NO_THROW(EvaporationRun().Start({{"temperature_night", kWithout}}, lines));
  }
}

// The cells lie 1000 m high: a height scale of 2000 m takes the range at sea level by exp(-0.5),
// one of -1000 m by exp(1).
TEST(EvapotranspirationSetUp, TakesDailyTemperatureRangesThatKeepTheNightAboveAbsoluteZero) {
  // The second argument is the whole of entry 30, twelve numbers of which each call sets one.
  const auto start = [](const char* height_scale, const char* january) {
    EvaporationRun().Start({}, {{2, "1440"}, {29, height_scale}, {30, january}});
  };
  // 400 * exp(-0.5) = 242.6 K and 100 * exp(1) = 271.8 K both stay below the limit of 273.15 K.
  EXPECT_NO_THROW(start("2000", "400 0 0 0 0 0 0 0 0 0 0 0"));
  EXPECT_NO_THROW(start("-1000", "100 0 0 0 0 0 0 0 0 0 0 0"));
  // The bad number is the tenth and it is negative, so the check has to go beyond the first month
  // and ignore the sign: 500 * exp(-0.5) = 303.265 K.
  ExpectError([&] { start("2000", "0 0 0 0 0 0 0 0 0 -500 0 0"); }, 10,
              "at row 1, column 1: found a daily temperature range of 303.265 K (500 K at sea "
              "level, 1000 m high, height scale 2000 m), expected one of at most 273.15 K");
  ExpectError([&] { start("-1000", "101 0 0 0 0 0 0 0 0 0 0 0"); }, 10,
              "found a daily temperature range of 274.546 K");
}

// With both sunshine and radiation, no clear sky is computed, so its transmissivity is not used.
TEST(EvapotranspirationSetUp, TakesAnyTransmissivityThatIsNotUsed) {
  EvaporationRun usual;
  usual.Start().CalcPotentialET(EvaporationRun::kNoon);
  EvaporationRun unusual;
  unusual.Start({}, {{28, "0.8 -1"}}).CalcPotentialET(EvaporationRun::kNoon);
  // Two runs that both gave 0 would be equal as well, so the usual one must show some demand
  // first.
  EXPECT_GT(usual["pot_transpiration0"], 0);
  EXPECT_EQ(unusual["pot_transpiration0"], usual["pot_transpiration0"]);
}

TEST(EvapotranspirationSetUp, OnlyPenmanMonteithTakesLayers) {
  EvaporationRun test;
  test.AddUndergrowth();
  ExpectError([&] { test.Start({}, {{2, "1440"}, {3, "2"}}); }, 44, "2, number of layers: 2");
}

TEST(EvapotranspirationSetUp, RefusesLeavesThatLowerTheResistanceBelowThem) {
  EvaporationRun test;
  test.AddUndergrowth();
  test.tables.multilayer.entries[0].lai_scale = -1;
  ExpectError([&] { test.Start(); }, 17, "found k_extinct 0.4 and LAI_scale -1");
}

TEST(EvapotranspirationSetUp, RegistersItsGridsAndWritesItsFiles) {
  EvaporationRun test({{1, kNodata}});
  test.run.context.report_interval = 1;
  test.run.context.time.end = EvaporationRun::kNoon;
  Evapotranspiration& module = test.Start();
  std::vector<std::string> names;
  test.run.context.grids.ForEachEntry([&](MemoryGrid& entry) { names.push_back(entry.name); });
  // Comparing the last eight names in order keeps the check independent of the grids that were
  // added before, but a grid registered later or in another order breaks it.
  EXPECT_THAT(
      std::vector(names.end() - 8, names.end()),
      ElementsAre("pot_transpiration1", "real_transpiration1", "potential_InterceptionEvap1",
                  "potential_evaporation", "real_evaporation", "snow_evaporation",
                  "AspectCorrectedGlobalRadiation", "SSDTemp"));

  module.CalcPotentialET(EvaporationRun::kNoon);
  module.CalcSnowEvaporation(EvaporationRun::kNoon);
  module.CalcRealET(EvaporationRun::kNoon);
  // The series are read back from disk below, so buffered rows have to be written out first.
  module.FlushBuffers();
  EXPECT_THAT(test.run.messages.str(),
              HasSubstr("  pot. evaptranspir. 15.1.2001 12. h (time of meteo data)\n"
                        " real evapotranspir. 15.1.2001 12. h (time of meteo data)\n"));
  // The second cell has no data, so the only zone and the total have the same mean, and a row ends
  // in the same number twice.
  for (const auto& [file, text] : std::map<std::string, std::string>{
           {"etp_Layer_1.txt", "pot_transpiration1(Penman/Monteith)__submodel:evapotranspiration"},
           {"etr.txt", "sum_of_ETR1..n_EI1..n_EVAR_and_EVRS__submodel:evapotranspiration"},
           {"etr_Layer_1.txt", "\t0.25231\t0.25231\n"},
           {"eip.txt", "\t0.40168\t0.40168\n"},
           {"evap.txt", "\npotential_evaporation_submodel:\n"},
           {"evar.txt", "\t0.11505\t0.11505\n"},
           {"rgex.txt", "\t12\t600.00\t600.00\n"}}) {
    EXPECT_THAT(ReadText(file), HasSubstr(text));
  }
  EXPECT_THAT(LoadSeries("snow.txt"), testing::IsEmpty());
  EXPECT_THAT(LoadGrid("etp_Layer_1.grd").rows[0],
              ElementsAre(test["pot_transpiration1"], kNodata));
}

}  // namespace
}  // namespace zoravi::test
