#include <gmock/gmock.h>

#include "config/substances/substance_configuration.h"
#include "config/substances/tracer_records.h"
#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

const std::string kTritium =
    "Tritium radioactive half_time = 2 d evaporating min_conc = 0.1 max_conc = 100 mg/l "
    "soilini = 1 gwini = 0.5 statcode = 2001 gridcode = 3 path = ./ statext = stat gridext = grd\n";
const std::string kNitrogen =
    "N gridext = g statext = s path = ./ gridcode = 0 statcode = 0 gwini=2 soilini=3 "
    "non_evaporating non_radioactive min_conc=0 max_conc=5\n";

class SubstancesTest : public testing::Test {
 protected:
  std::vector<TracerInfo> Read(const std::string& section) {
    run.SetControlFile("[substance_transport]\n" + section);
    return SubstanceConfiguration(run.context.control, run.messages).substances;
  }

  TestRun run{{{4, 9, kNodata}}};
  TracerModule module{"snow_model", 1440, &run.context.zones};
};

TEST_F(SubstancesTest, ItemsStandInAnyOrder) {
  const auto substances = Read("0x2 of them\n" + kTritium + kNitrogen);
  using testing::FieldsAre;
  EXPECT_THAT(
      substances,
      testing::ElementsAre(
          FieldsAre("tri", true, true, 2, 0.1, 100, 0.5, 1, 0, 0, "./", "stat", "grd", 2001, 3),
          FieldsAre("n__", false, false, -9999, 0, 5, 2, 3, 0, 0, "./", "s", "g", 0, 0)));
  EXPECT_EQ(run.messages.str(),
            "reading parameters for tracer 1 ...done.\nreading parameters for tracer 2 ...done.\n");
  EXPECT_TRUE(Read("-1\nnot read\n").empty());
}

TEST_F(SubstancesTest, RefusesABadList) {
  ExpectError([&] { Read("10\n"); }, 58, "not more than 9 tracer species");
  ExpectError([&] { Read("many\n"); }, 17, " number of tracers in tracer_ininot found!");
  ExpectError([&] { Read("010\n" + kTritium); }, 56, "the number of tracers (8) is wrong?");
  ExpectError([&] { Read("3\n" + kTritium + kNitrogen + "tRIangle\n"); }, 59,
              "substance #3 and substance #1 have the same\n"
              "first 3 chars (lowercase) in its name (tri <-> tri)");
}

TEST_F(SubstancesTest, RefusesABadLine) {
  const struct {
    std::string good, bad, text;
  } cases[] = {
      {"evaporating", "", "1:\n need a key word \"evaporating\" or \"non_evaporating\"\n"},
      {"half_time", "", "tracer 1: need a \"half_time = xxxx d\" sequence!\n"},
      {"2 d", "two d", "\nerror reading half_time for tracer 1\n"},
      {"2 d", "2 years", "half_time for tracer 1: no \"d\" for measure found!\n"},
      {"2 d", "0 d", "\n error in half_time for tracer 1: must be greater than 0!\n"},
      {"gwini", "", "parameters for tracer 1:\nneed a key word \"gwini = xxxx\"\n"},
      {"0.1", "x", "\nerror reading min_conc for tracer 1\n"},
      {"0.5", "x", "\nerror reading gwini for tracer 1!\n"},
      {"mg/l", "", "no measure are allowed!)\nread here: soilini\n"},
      {"path =", "path=", "reading path for tracer 1:\nneed a key word \"path = xxxx\"\n"},
      {"2001", "x", "\nerror reading statcode for tracer 1!\n"},
      {"grd", "", "\nerror reading gridext for tracer 1!\n"},
      {kTritium, "T radioactive half_time 2 d", "for tracer 1: no \"half_time =\" found!\n"}};
  for (const auto& c : cases) {
    std::string line = kTritium;
    line.replace(line.find(c.good), c.good.size(), c.bad);
    ExpectError([&] { Read("1\n" + line); }, 56, c.text);
  }
}

TEST_F(SubstancesTest, RecordsWriteTheirFilesAndStartFromThem) {
  auto substances = Read("2\n" + kNitrogen + kTritium);
  auto records = InitTracers(run.context, module, substances);
  EXPECT_EQ(substances[0].step_decay_factor, 0);
  EXPECT_NEAR(substances[1].step_decay_factor, 0.70710678, 1e-8);  // half a half-life
  EXPECT_EQ(ToRows(run.grid("concflux_tracer_2_snow_model")), (Rows{{0, 0, 0}}));

  Grid& stored = run.grid("concstor_tracer_2_snow_model");
  EXPECT_EQ(ToRows(stored), (Rows{{0, 0, kNodata}}));
  stored[1][2] = 3e-7F;
  ModuleTracerRecord& record = records[1];
  record.sums.SumRow(1, stored[1]);
  record.statistic.CloseStep(run.context.time.end, record.sums.Collect());
  record.storage.Record(run.context.time.end);
  FreeTracerStatistics(run.context, records);
  EXPECT_EQ(run.context.grids.FirstFreeEntry(), 2);
  EXPECT_THAT(ReadText("trisnow_.sta"),
              testing::EndsWith("tracer concentration for tracer 2 (tri) _submodel:snow_model\n"
                                "--\t--\t--\t--\t0.5000000\t0.5000000\t1.0000\n"
                                "2001\t12\t31\t24\t0\t3e-07\t1.5e-07\n"));

  module.read_storage = true;
  records = InitTracers(run.context, module, std::span(substances).last(1));
  EXPECT_EQ(run.grid("concstor_tracer_1_snow_model")[1][2], 3e-7F);

  while (run.context.grids.FirstFreeEntry() < MemoryGridTable::kLimit) run.AddGrid("filler", 0);
  ExpectError([&] { InitTracers(run.context, module, substances); }, 12, "kein freies Grid mehr");
}

TEST_F(SubstancesTest, SnowPrefersTheConcentrationOfIrrigation) {
  run.AddGrid("concflux_tracer_1_input", 0);
  const Grid& first = run.AddGrid("concflux_tracer_1_irrigation", 0);
  const Grid& second = run.AddGrid("concflux_tracer_2_input", 0);
  EXPECT_THAT(FindSnowInputConcentrations(run.context, "snow_model", 2),
              testing::ElementsAre(&first, &second));
  ExpectError([&] { FindSnowInputConcentrations(run.context, "snow_model", 3); }, 33,
              "concflux_tracer_3_irrigation, concflux_tracer_3_input or !!_no_entry_!!");
}

}  // namespace
}  // namespace zoravi::test
