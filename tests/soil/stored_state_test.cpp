/*
 * Checks the soil model's section of the state file by writing it, reading it back and altering
 * single lines of it. StoredRun sets up three cells and the read switch: 0 starts without stored
 * state, 1 takes the grids as well as the section, and 2 takes the section alone. Writing and
 * reading are held to the same fixed text. A test prepares `values` and files first, since Start
 * is what reads them, then steps or writes through `model`.
 */
#include <gmock/gmock.h>

#include "soil_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

constexpr std::string_view kRoutingSection = "[routing_model]\n5 (routing subbasin)\n\n";

// After 6 mm of direct runoff from two cells in zone 1 and one of weight 2 in zone 2.
constexpr std::string_view kSoilSection =
    "[soil_model]\n"
    "1 (number of subasins)\n"
    "5\t(code)\n"
    "50\t(m:\trecession constant)\n"
    "1e-20\t(Tkorr:\ttransmissivity scaling for saturated zone)\n"
    "1\t(Kkorr:\ttransmissivity scaling for unsaturated zone)\n"
    "0.12\t(k_ELS_QD:\trecession constant surface flow)\n"
    "20\t(SD_QI_lim:\tmaximum interflow storage capacity)\n"
    "0.904837\t(k_ELS_QI:\trecession constant interflow)\n"
    "0\t(anffuell:\tinitial interflow storage content)\n"
    "1\t(anfdefi:\tinitial saturation deficit)\n"
    "5\t(Pgrenz:\tthreshold precipitation intensity for starting macropore flow)\n"
    "0.1\t(rueck:\treinfiltrating fraction of infiltration excess)\n"
    "1\t(SR_Anteil:\tsurface runoff fraction of snowmelt)\n"
    "1 2 (zone 1 and maxzeit)\n"
    "4.000000 12.000000 1.000000 0.500000 4.000000 (zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n"
    "1.000000 12.000000 2.000000 0.500000 2.000000 (zoneFZT.n/.sx/.zonenwert/.rel/.RelCellSum)\n"
    "3.000000 (QDd[1])\n"
    "\n";

class StoredRun : public SoilRun {
 public:
  explicit StoredRun(int read_switch) : SoilRun({{5, 5, 5}}, {{1, 1, 2}}) {
    // The third cell's longer flow time puts it in the second zone, hence a maxzeit of 2 and two
    // zoneFZT lines. A step of 6 mm sums to 6 + 6 = 12 in the first zone and 6 * 2 = 12 in the
    // second. Half the weight lies in the second, so 6 * 0.5 = 3 mm are still on their way:
    // QDd[1].
    AddGrid("flow_times", {{60, 60, 7200}});
    CoverWithSnow();
    values["read"] = std::to_string(read_switch);
  }
};

TEST(SoilSection, ReplacesAnEarlierOneAndLeavesThatOfRouting) {
  const std::string routing(kRoutingSection);
  const std::string old = "[soil_model]\n9 (number of subasins)\n\n";
  // Old copies of the section go, even when there are two, and the new one lands behind whatever
  // is kept. An empty text means that no file exists beforehand.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {routing, routing}, {old, ""}, {routing + old + old, routing}};
  for (const auto& [before, kept] : cases) {
    StoredRun run(0);
    if (!before.empty()) WriteText("state.txt", before);
    run.Start();
    run.Step(6);
    run.model->WriteStorageFile();
    EXPECT_EQ(ReadText("state.txt"), kept + std::string(kSoilSection));
  }
}

TEST(SoilSection, AFileThatCannotBeWrittenIsAnError) {
  // The first path fails on opening, as its directory does not exist. /dev/full opens normally and
  // refuses the data, which a buffered stream may notice as late as its flush, so checking the
  // opening alone would miss it.
  for (const char* path : {"missing/state.txt", "/dev/full"}) {
    StoredRun run(0);
    run.values["file"] = path;
    run.Start();
    ExpectError([&] { run.model->WriteStorageFile(); }, 61, path);
  }
}

TEST(SoilSection, ItsWaterArrivesInTheNextRun) {
  StoredRun run(2);
  WriteText("state.txt", fmt::format("{}{}", kRoutingSection, kSoilSection));
  run.Start();
  // No new water enters in this step, so the 3 mm can only be the stored QDd[1].
  EXPECT_FLOAT_EQ(run.Step(0)[0], 3);
}

TEST(SoilSection, SwitchOneReadsTheGridsAndKeepsOnlyTheMeanDeficit) {
  StoredRun run(1);
  WriteText("state.txt", kSoilSection);
  WriteText("sd.grd", AsciiGrid({{10, 30, 60}}));
  for (const char* file : {"suz.grd", "sif.grd", "sbia.grd", "nfkia.grd", "ssp.grd"}) {
    WriteText(file, AsciiGrid({{0.25, 0.5, 1}}));
  }
  run.Start();
  // The weighted mean is (10 + 30 + 2 * 60) / 4 = 40. The grids checked below keep their values
  // cell by cell instead.
  EXPECT_THAT(ToRows(run.grid("saturation_deficite"))[0], testing::Each(40));
  for (const char* name :
       {"unsaturated_zone_storage", "interflow_itorage", "inaktive_soil_moisture",
        "inaktive_field_capacity", "saturated_soil_partition"}) {
    EXPECT_THAT(ToRows(run.grid(name))[0], testing::ElementsAre(0.25, 0.5, 1)) << name;
  }
}

// A lake cell is stored with a deficit of 0. Taken as a deficit, it would make water from nothing.
TEST(SoilSection, AStoredLakeCellCountsWithTheMeanDeficit) {
  StoredRun run(1);
  run.AddLakes({{1, kNodata, kNodata}}, {{0.5, kNodata, kNodata}});
  run.grid("topographic_faktor") = ToGrid({{6, 5, 4.5}});  // offsets of 50, 0 and -25 mm
  WriteText("state.txt", kSoilSection);
  WriteText("sd.grd", AsciiGrid({{0, 30, 60}}));
  for (const char* file : {"suz.grd", "sif.grd", "sbia.grd", "nfkia.grd", "ssp.grd"}) {
    WriteText(file, AsciiGrid({{0, 0, 0}}));
  }
  run.Start();
  // An open cell's deficit is the mean less its offset. The stored sum is thus 30 + 2 * 60 = 3 *
  // mean + 50, which makes the mean 33.33. The lake cell is left out of the sum and gets 33.33 -
  // 50 = -16.67.
  const float mean = (30 + 2 * 60 - 50) / 3.F;
  EXPECT_THAT(ToRows(run.grid("saturation_deficite"))[0],
              testing::Pointwise(testing::FloatNear(1e-4F), {mean - 50, mean, mean + 25}));
}

// The subbasin's deficit changes after its cells by the baseflow, the recharge and the input of
// the delayed baseflow. The written grid must carry that change, for a later run reads the mean
// deficit from it, as the test above does: the open cells with their offsets, the lake alone with
// its own.
TEST(SoilSection, TheWrittenDeficitGridHoldsTheMeanDeficitOfTheEndOfTheStep) {
  StoredRun run(0);
  run.values["method"] = "2";
  run.AddLakes({{1, kNodata, kNodata}}, {{0.5, kNodata, kNodata}});
  run.grid("topographic_faktor") = ToGrid({{6, 5, 4.5}});  // offsets of 50, 0 and -25 mm
  run.Start();
  for (int step = 0; step < 3; ++step) run.Step(12);
  const std::vector<float> deficit = ToRows(run.grid("saturation_deficite"))[0];
  const double stored_mean = (deficit[1] + 2 * deficit[2] - 50) / 3;
  const auto means = run.Series("sd.txt");
  // This must end the test on a wrong size, because back() of an empty series is undefined.
  ASSERT_EQ(means.size(), 3);
  EXPECT_NEAR(stored_mean, means.back()[0], 2e-5);
}

TEST(SoilSection, IsReadBackWithARetentionAtTheEdgeOfTheFloats) {
  std::string state;
  // The first pass writes a state, the second reads it and writes it again. The constant is stored
  // as about exp(-1 / 0.0104) = 1.7e-42, below the smallest normal float of 1.18e-38. So few
  // digits are left there that both reading and comparing must cope with a subnormal number.
  for (const int read_switch : {0, 2}) {
    StoredRun run(read_switch);
    run.values["k_ELS_QI"] = "0.0104";
    WriteText("state.txt", state);
    run.Start()->WriteStorageFile();
    state = ReadText("state.txt");
  }
  EXPECT_THAT(state, testing::HasSubstr("e-42\t(k_ELS_QI"));
}

TEST(SoilSection, MustMatchTheRun) {
  // An empty `text` means that the run must start. For m = 50 a difference of 0.0004 passes and
  // one of 0.001 does not, yet 1e-9 is refused where the run has 0, so the tolerance is no fixed
  // amount. Several replacements also cut into a label while the message still has the full name:
  // it does not come from the file.
  const struct {
    std::string_view from, to, text;
  } cases[] = {
      {"50\t", "50.0004\t", ""},
      {"50\t", "50.001\t",
       "error in storage file content reading m:\nvalue in actual control is:   50\n"
       "but value in storage file is: 50.001\nZoravi throws...\n"},
      {"20\t(SD", "0\t(", "reading SD_QI_lim:"},
      {"0\t(anff", "1e-9\t(anff", "reading anffuell:"},
      {"soil_", "", "error locking for the section soil_model in state.txt\n"},
      {"1 (number", "2 (", "reading number of subbasins:"},
      {"5\t(code", "6\t(", "reading subbasin code:"},
      {"1 2 (zone", "2 2 (", "reading actual zone:"},
      {"1 2 (zone", "1 3 (", "reading maxzeit of actual subbasin:"},
      {"2.000000 (", "(", "QD:\nvalue in actual control is:   5\nbut value in storage file is: 4"},
      {"2.000000 (", "-2 (", "state.txt, line 17: found 12 mm on 1 cells of weight -2"},
      {"3.000000 (QDd[1])\n", "", "found the end of the file, expected a number for QDd"},
  };
  for (const auto& given : cases) {
    StoredRun run(2);
    std::string text(kSoilSection);
    // The first match is the one replaced, so `from` has to be long enough to hit its line. A
    // `from` that is not found makes replace throw std::out_of_range.
    WriteText("state.txt", text.replace(text.find(given.from), given.from.size(), given.to));
    if (given.text.empty()) {
      EXPECT_NO_THROW(run.Start());
    } else {
      ExpectError([&] { run.Start(); }, 71, given.text);
    }
  }
  StoredRun run(2);
  ExpectError([&] { run.Start(); }, 61, "error opening storage content file state.txt\n");
}

}  // namespace
}  // namespace zoravi::test
