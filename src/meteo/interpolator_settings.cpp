/*
 * Reads the control section of one variable into InterpolatorSettings. The entries have no keys
 * that could be looked up, so the order of the reads is the format of the section: moving one
 * shifts the meaning of all that follow. The method number comes first because it decides how many
 * station lines follow, and the scenario comes last because its length varies.
 */
#include "meteo/interpolator_settings.h"

namespace zoravi {

using enum InterpolationMethod;

namespace {

// The numbers are those of the control file. Another number, such as 2, is still held by the enum
// and matches no name, so ReadScenario takes it as a table of plain factors.
enum class ScenarioMethod { kTableSum = 1, kTablePercent = 3, kGridFactor = 5, kGridSum = 6 };

StationFileSettings ReadStationFileLine(SectionReader& section, int index) {
  const std::string_view text = section.RestOfLine();
  const std::optional<std::string_view> path = Scanner(text).Word();
  if (!path) {
    Fail(ExitCode::kMeteoFileUnreadable,
         "error reading station data file name nr. {} for interpolation of {}\n", index,
         section.owner());
  }
  Scanner line(text);
  const int columns = line.SkipPast("AdditionalColumns=") ? line.Int().value_or(0) : 0;
  if (columns < 0) section.Refuse(columns, "0 or more additional columns");
  return {std::string(*path), columns};
}

// These five entries are read for every method, even one that does not weight by distance, since
// they hold their place in the section.
void ReadDistanceWeighting(SectionReader& section, InterpolatorSettings& settings) {
  settings.idw_weight = section.ReadFloat("idw-weight in ");
  settings.idw_fraction = section.ReadFloat("fraction of idw on weighted interpolation (method 3)");
  settings.max_distance = section.ReadFloat("maximum distance in ");
  settings.anisotropy.slope =
      section.ReadFloat("slope of the main axis of the anisotropy ellipse in ");
  settings.anisotropy.ratio = section.ReadFloat("anisotropy b/a in ");
}

void ReadLimits(SectionReader& section, ValueAdjustment& adjustment) {
  adjustment.lower_limit = section.ReadFloat("lower limit of results in ");
  adjustment.lower_replacement =
      section.ReadFloat("lower replacement for limit-exceeding results in ");
  adjustment.upper_limit = section.ReadFloat("upper limit of results in ");
  adjustment.upper_replacement =
      section.ReadFloat("upper replacement for limit-exceeding results in ");
}

std::vector<std::string> ReadScalingGridFiles(SectionReader& section) {
  std::vector<std::string> files;
  for (int month = 1; month <= 12; ++month) {
    const std::optional<std::string_view> file = section.Word();
    if (!file) {
      Fail(ExitCode::kControlFile,
           "error in the control file: scenariogrid for month {} in {} not found!\n"
           "There have to be exactly 12 filenames after the sceario application mode\n"
           "referring to each of the 12 months if using scenario method 5.\n"
           "However, if methods 0..4 are used, NO FILENAMES are allowed there\n"
           " (for backwards compatibility reasons)\n",
           month, section.owner());
    }
    files.emplace_back(*file);
    // Drops whatever follows the name on its line, which would otherwise be taken for the name of
    // the next month.
    section.RestOfLine();
  }
  return files;
}

ScenarioRow ReadScenarioRow(SectionReader& section, int row, bool in_percent) {
  int column = 0;
  // Counts before reading, so a failure names the column at fault, from 1: the position takes
  // columns 1 and 2, January is column 3 and December column 14.
  const auto next = [&] {
    ++column;
    if (const std::optional<float> value = section.Float()) return *value;
    Fail(ExitCode::kBadScenarioTable, "\nerror! scenario-data row {}, column {} in {}: read error!",
         row, column, section.owner());
  };
  // Braces evaluate their elements from left to right, so the first number read goes to the first
  // coordinate. Function arguments would not promise that order.
  ScenarioRow scenario{.position = {next(), next()}};
  for (float& change : scenario.monthly) {
    // A change in percent becomes a factor: 10 gives 1.1 and -20 gives 0.8.
    change = in_percent ? static_cast<float>(next() / 100.0 + 1) : next();
  }
  section.RestOfLine();
  return scenario;
}

ScenarioSettings ReadScenario(SectionReader& section) {
  using enum ScenarioMethod;
  const ScenarioMethod method{section.ReadInt("SzenMeth in ")};
  ScenarioSettings scenario{.additive = method == kTableSum || method == kGridSum};
  // Scenarios from grids end after the twelve names; no row count and no table follow.
  if (method == kGridFactor || method == kGridSum) {
    scenario.grid_files = ReadScalingGridFiles(section);
    return scenario;
  }
  const int rows = section.ReadInt("SzenNum in ");  // below 0: no rows, as 0
  for (int row = 1; row <= rows; ++row) {
    scenario.table.push_back(ReadScenarioRow(section, row, method == kTablePercent));
  }
  return scenario;
}

}  // namespace

// The blend of inverse distance and regression answers true both here and in UsesRegression, so
// both kinds of files are opened for it.
bool InterpolatorSettings::UsesStations() const {
  return method != kRegression && method != kListedGrids;
}

bool InterpolatorSettings::UsesRegression() const {
  return method == kRegression || method == kInverseDistanceAndRegression;
}

bool InterpolatorSettings::UsesGradients() const {
  return method == kBilinearWithGradients || method == kSplineWithGradients;
}

bool InterpolatorSettings::UsesMesh() const {
  return method == kBilinear || method == kSpline || UsesGradients();
}

InterpolatorSettings ReadInterpolatorSettings(SectionReader& section, int region_count) {
  InterpolatorSettings settings;
  settings.name = section.owner();
  settings.method = InterpolationMethod{
      section.ReadInt("1 [idw], 2 [regress], [3] [idw+regr], 4 [thiessen] 5 [bilinear] 6 [BIGRES] "
                      "7 [bicubic spline] 8 [SPLINERES] 9 [ReadGrid] for ")};
  // Methods 6 and 8 have two lines, the residuals first and then the gradients; other code relies
  // on this order through front() and back().
  for (int index = 0; index < (settings.UsesGradients() ? 2 : 1); ++index) {
    settings.station_files.push_back(ReadStationFileLine(section, index));
  }
  // Read whatever the method, so a section without regression still needs region_count names here.
  for (int region = 0; region < region_count; ++region) {
    settings.regression_files.push_back(section.ReadWord("name of the regression file in "));
  }
  settings.result.grid = ReadGridOutputSettings(section, "name of the result grid in ",
                                                "grid write code for result grid in ");
  settings.adjustment.scaling_factor = section.ReadFloat("scaling factor for ");
  settings.result.statistic =
      ReadStatisticSettings(section, "name of the statistic result file in ");
  settings.bound = DataBound(section.ReadFloat("nodata value in "));
  ReadDistanceWeighting(section, settings);
  ReadLimits(section, settings.adjustment);
  // Any number but 1 leaves the scenario empty and the lines after it unread.
  if (section.ReadInt("SzenUse in ") == 1) settings.scenario = ReadScenario(section);

  // The enum can hold any integer, so the range needs a test. It comes after the reads, so a fault
  // in a later entry is reported before a bad method number.
  if (settings.method < kInverseDistance || settings.method > kListedGrids) {
    Fail(ExitCode::kBadInterpolationMethod,
         "error! interpolation method has to range from 1..9 (here: {})\n",
         static_cast<int>(settings.method));
  }
  return settings;
}

}  // namespace zoravi
