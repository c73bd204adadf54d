// Damaged inputs, each of a kind that once made the program crash, hang or go wrong: they must be
// refused with a message and the top-level lines. tools/damage-runs finds such inputs.

#include <gmock/gmock.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

using Edit = std::function<std::string(std::string)>;

// One row of the table below: which file to damage, how, and how the program must end.
struct DamagedInput {
  // Also becomes the name of the test, so it must stay unique once its spaces and signs have
  // turned into underscores.
  const char* name;
  bool from_stored_state;  // the damage is done to what a first run has left
  // Relative to the working directory. It may be an input, the control file or an output of the
  // first run.
  const char* file;
  // Takes the whole content of the file and returns the damaged one.
  Edit damage;
  // The code as the program prints it, which may exceed what a process can return.
  int exit_code;
  const char* message;
  Edit control_file = {};  // a change of the control file that the damage needs
};

// Leaves a shorter file as it is. Of a binary grid with its header of 48 bytes, Cut(100) keeps the
// header and 13 values.
Edit Cut(std::size_t size) {
  return [size](std::string bytes) { return bytes.substr(0, size); };
}

Edit Replace(std::string old_text, std::string new_text) {
  // Captures copies, since the parameters are gone by the time the edit runs.
  return [=](std::string text) {
    // Only the first occurrence changes. If the text is not there, replace throws
    // std::out_of_range, so a row that no longer fits the control file fails instead of running on
    // sound input.
    return text.replace(text.find(old_text), old_text.size(), new_text);
  };
}

/// Replaces the first `old_text` behind `anchor`.
Edit ReplaceAfter(std::string anchor, std::string old_text, std::string new_text) {
  return [=](std::string text) {
    // The anchor picks the section, as lines like "0 # scenario" occur in several. A missing
    // anchor makes the inner find return npos, the outer one too, and replace throws.
    return text.replace(text.find(old_text, text.find(anchor)), old_text.size(), new_text);
  };
}

/// Puts `value` in place of every value of an ASCII grid but the no-data value -9999.
Edit EveryAsciiValue(const std::string& value) {
  return [value](const std::string& text) {
    std::istringstream lines(text);
    std::string result;
    std::string line;
    // The six header lines stay as they are; the values behind them end up on a single line,
    // parted by spaces.
    for (int header = 0; header < 6 && std::getline(lines, line); ++header) result += line + '\n';
    // Compares the words as text, so a no-data value written in another way, such as -9999.0,
    // would be replaced.
    for (std::string word; lines >> word;) result += (word == "-9999" ? word : value) + ' ';
    return result;
  };
}

/// Puts `value` in place of the first value of an ASCII grid that is not the no-data value -9999.
Edit FirstAsciiValue(const std::string& value) {
  return [value](const std::string& text) {
    std::istringstream lines(text);
    std::string result;
    std::string line;
    for (int header = 0; header < 6 && std::getline(lines, line); ++header) result += line + '\n';
    bool replaced = false;
    for (std::string word; lines >> word;) {
      // Leading no-data cells are passed over, because damage there would not stand for a value.
      // Once one word has been replaced, the rest are copied.
      const bool first = !replaced && word != "-9999";
      replaced = replaced || first;
      result += (first ? value : word) + ' ';
    }
    return result;
  };
}

/// Puts `value` in place of every value of a binary grid above its no-data value.
Edit EveryValue(float value) {
  return [value](std::string bytes) {
    constexpr std::size_t kHeader = 48;
    // The no-data value is read from the header at byte 20, as a copy and before any value
    // changes.
    const float nodata = *reinterpret_cast<const float*>(&bytes[20]);
    // The bound leaves out an incomplete value at the end of the bytes.
    for (std::size_t k = kHeader; k + sizeof value <= bytes.size(); k += sizeof value) {
      if (*reinterpret_cast<const float*>(&bytes[k]) > nodata) std::memcpy(&bytes[k], &value, 4);
    }
    return bytes;
  };
}

/// Puts `value` in place of the first coefficient of the first record of a regression file.
Edit FirstCoefficient(const std::string& value) {
  return [value](std::string text) {
    // Skips the header line, then four words, each ended by one space. In "a b c d 5 6" the start
    // lands on the 5, and the text up to the next space is replaced. Two spaces in a row would
    // count as an extra word.
    std::size_t start = text.find('\n') + 1;
    for (int word = 0; word < 4; ++word) start = text.find(' ', start) + 1;
    return text.replace(start, text.find(' ', start) - start, value);
  };
}

// googletest finds this function by the type of its argument and calls it to show a parameter;
// without it, a failure would list the raw bytes of the struct.
void PrintTo(const DamagedInput& input, std::ostream* out) { *out << input.name; }

class DamagedInputTest : public testing::TestWithParam<DamagedInput> {};

TEST_P(DamagedInputTest, IsRefusedWithItsMessage) {
  const DamagedInput& input = GetParam();
  Catchment catchment({.days = 2});
  // A stored state has to exist before it can be damaged, so a sound run comes first and must
  // succeed.
  if (input.from_stored_state) {
    catchment.Write();
    ASSERT_EQ(RunProgram().exit_code, 0);
    catchment.StartFromStoredState();
  }
  // Comes before the damage, because it writes the input files and the control file anew.
  catchment.Write();
  WriteText(input.file, input.damage(ReadText(input.file)));
  // An empty Edit converts to false; calling it would throw. This edit comes second, so it also
  // sees damage done to model.ctrl itself.
  if (input.control_file) WriteText("model.ctrl", input.control_file(ReadText("model.ctrl")));

  const Outcome outcome = RunProgram();
  // A process returns only the lowest 8 bits of its code, while the message below carries the full
  // number.
  EXPECT_EQ(outcome.exit_code, input.exit_code % 256);
  EXPECT_THAT(outcome.output, testing::HasSubstr(input.message));
  // EndsWith also demands that nothing is printed after the two top-level lines.
  EXPECT_THAT(outcome.output,
              testing::EndsWith(fmt::format(
                  "Execption {0} caught at top level!\nProgram aborted with exit code {0}\n",
                  input.exit_code)));
}

// Nearly all of the absurd numbers still fit into a float, whose limit is about 3.4e38, so reading
// them succeeds and a check of the range has to refuse them. Only 3e39 lies beyond that limit. The
// scenario rows switch a scenario on and give it two leading values and twelve monthly ones. The
// last row needs both edits: the damaged file has to be read under the name CellSizeY.
const DamagedInput kDamagedInputs[] = {
    {"a short stored canopy grid", true, "out/si_Layer_1.grd", Cut(100), 22,
     "error reading grid out/si_Layer_1.grd\n"},
    {"a short stored snow grid", true, "out/snow_storage.grd", Cut(100), 22,
     "error reading grid out/snow_storage.grd\n"},
    {"a stored grid of absurd values", true, "out/suz.grd", EveryValue(4e28), 22,
     "error in out/suz.grd, row "},
    {"a stored variable grid of absurd values", true, "out/albedo.grd", EveryValue(-4e37), 22,
     "error in out/albedo.grd, row "},
    {"an elevation above the air", false, "in/elevation.asc", EveryAsciiValue("3e7"), 22,
     "error in in/elevation.asc, row "},
    {"an elevation far below the no-data value", false, "in/elevation.asc",
     EveryAsciiValue("-1e38"), 22, "found -1e+38, expected an elevation from -1000 to 10000 m"},
    {"a topographic index beyond any terrain", false, "in/topographic_faktor.asc",
     FirstAsciiValue("2e23"), 1,
     "found 2e+23, expected a topographic index of at most 1e10 in size"},
    {"an absurd leaf area", false, "model.ctrl",
     Replace("LAI = 1 1.5 3.5 3 1;", "LAI = 1 1 1 1 1e38"), 29,
     "found LAI = 1e+38, expected a value of at most 1e10 in size"},
    {"an absurd conductivity of a soil", false, "model.ctrl",
     Replace("4 loam 20 38 3e-6 300", "4 loam 20 38 1e38 300"), 29,
     "found ksat_sarvik = 1e+38, expected a value of at most 1e10 in size"},
    {"a daily temperature range beyond absolute zero", false, "model.ctrl",
     Replace("7.8 6 4.2 3.2 # amplitudes", "7.8 99999999 4.2 3.2 # amplitudes"), 10,
     "K (1e+08 K at sea level, 3167.59 m high, height scale 2200 m), expected one of at most"},
    {"an absurd start deficit", false, "model.ctrl",
     Replace("0.9 0.6 0.5 # SDini", "1e30 0.6 0.5 # SDini"), 1,
     "found SDini 1e+30 for subbasin 10, expected a value of at most 1e+10"},
    {"an absurd recession parameter", false, "model.ctrl",
     Replace("0.03 0.04 0.025 # m", "0.03 1e30 0.025 # m"), 1,
     "found m 1e+30 for subbasin 30, expected a value of at most 1e+07"},
    {"an absurd start ponding", false, "model.ctrl",
     Replace("ponding_storage_top 0 0", "ponding_storage_top 0 3.4e38"), 17,
     "grid ponding_storage_top: found the start value 3.4e+38, expected a value of at most 1e10"},
    {"an absurd roughness in a land-use row", false, "model.ctrl",
     Replace("12 scree {",
             "12 scree 0.2 250 250 250 250 250 250 250 250 250 250 250 250 "
             "1 100 200 365 0.5 0.5 0.5 0.5 3.4e38 0.05 0.05 0.05\n99 unused {"),
     29, "found Z0 = 3.4e+38, expected a value of at most 1e10 in size"},
    {"a scenario that adds 100 hours of sunshine", false, "model.ctrl",
     ReplaceAfter("[sunshine_duration]", "0 # scenario",
                  "1\n1\n1\n0 0 100 100 100 100 100 100 100 100 100 100 100 100"),
     48, "found 100 for month 1, expected a change of the relative sunshine duration of at most 1"},
    {"a standard grid under the name of a weather variable", false, "model.ctrl",
     Replace("in/zones.asc zonegrid_soilmodel 0", "in/elevation.asc wind_speed 0"), 17,
     "found the grid in/elevation.asc under the name wind_speed, expected another name"},
    {"a regression coefficient beyond the floats", false, "in/regression.txt",
     FirstCoefficient("3e39"), 49, "found 3e+39, expected a number within the range of a float"},
    {"a temperature scenario far beyond sense", false, "model.ctrl",
     ReplaceAfter("[temperature]", "0 # scenario",
                  "1\n1\n1\n0 0 1.19e9 1.19e9 1.19e9 1.19e9 1.19e9 1.19e9 1.19e9 1.19e9 1.19e9 "
                  "1.19e9 1.19e9 1.19e9"),
     103, "expected a finite result"},
    {"a cell size far beyond any raster", false, "in/topographic_faktor.asc",
     FirstAsciiValue("1e30"), 64, "found 1e+30, expected a CellSizeY from 0 to 1e10",
     Replace("in/zones.asc zonegrid_soilmodel 0", "in/topographic_faktor.asc CellSizeY 0")},
};

INSTANTIATE_TEST_SUITE_P(Rows, DamagedInputTest, testing::ValuesIn(kDamagedInputs),
                         [](const testing::TestParamInfo<DamagedInput>& row) {
                           // googletest accepts only letters, digits and underscores here: "a
                           // short stored snow grid" becomes a_short_stored_snow_grid.
                           std::string name = row.param.name;
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zoravi::test
