/*
 * Turns the control sections of the snow model and the glaciers into settings, and refuses values
 * that the computation could not work with. ReadSnowSettings reads the parameters first, then the
 * outputs, then the switch for stored grids; ReadGlacierSettings reads its section in a single
 * expression. The order of the reads is part of the format: some labels occur more than once, so a
 * label alone does not tell which entry is meant. Moving a read can therefore give a value to the
 * wrong setting.
 */
#include "modules/snow/snow_settings.h"

#include <cmath>

#include "framework/base/numbers.h"

namespace zoravi {
namespace {

// The ice of a glacier never runs out, so its melt grows with the parameters without end, until a
// step's runoff reaches the 1e15 mm that routing refuses or the squares of the statistics leave the
// floats. On a generated catchment that begins between 1e14 and 1e15 for a degree-day factor or a
// melt temperature, between 1e15 and 1e16 for a start outflow, and between 7e10 and 1e11 for a
// radiation coefficient, which multiplies the radiation of a day, some 1e4 Wh/m². The limits keep
// four orders of magnitude from there, for warmer weather, longer steps and larger rasters.
constexpr float kRadiationCoefficientLimit = 1e7;  // mm per K for each Wh/m²

// The range is symmetric and includes its ends, so negative values pass. For the radiation
// coefficients the refusal names the range as "-1e+07 to 1e+07".
float ReadParameter(SectionReader& section, std::string_view label,
                    float limit = kLargestInputValue) {
  const float value = section.ReadFloat(label);
  if (std::abs(value) > limit) section.Refuse(value, fmt::format("{:g} to {:g}", -limit, limit));
  return value;
}

SeasonalFactor ReadSeasonalFactor(SectionReader& section, std::string_view minimum_label,
                                  std::string_view maximum_label,
                                  float limit = kLargestInputValue) {
  // Initialisers in braces are evaluated from left to right, so the minimum is read before the
  // maximum. The arguments of an ordinary call would have no such order.
  return {ReadParameter(section, minimum_label, limit),
          ReadParameter(section, maximum_label, limit)};
}

// Methods count from 1, and the upper end follows the size of the traits table. The number is cast
// as it stands, so the enumerators of MeltMethod must keep the numbers used in the control file.
MeltMethod ReadMeltMethod(SectionReader& section) {
  const int method = section.ReadInt("Methode fuer ");
  if (method < 1 || method > std::ssize(kMeltMethodTraits)) {
    section.Refuse(method, fmt::format("a melt method from 1 to {}", kMeltMethodTraits.size()));
  }
  return static_cast<MeltMethod>(method);
}

// The entries of the pack and of the melt alternate in the section, so one pass has to fill both.
void ReadParameters(SectionReader& section, SnowPackParameters& pack, MeltParameters& melt) {
  melt.method = ReadMeltMethod(section);
  pack.transition = ReadParameter(section, "transzone fuer ");
  pack.rain_temperature = ReadParameter(section, "T0R fuer ");
  // This may lie above the T0R just read. That is not refused here; the constructor of SnowModel
  // raises T0R to it.
  pack.melt_temperature = ReadParameter(section, "T0 fuer ");
  pack.water_holding_share = ReadParameter(section, "CWH fuer ");
  // A negative capacity would drain more liquid water from the snow than it holds.
  if (pack.water_holding_share < 0) {
    // At -0.1 with 10 mm of solid snow, MeltAndDrain would leave -1 mm of liquid water and let 1
    // mm too much flow out.
    section.Refuse(pack.water_holding_share, "a liquid water capacity of 0 or more");
  }
  melt.refreezing_share = ReadParameter(section, "CRFR fuer ");
  melt.degree_day_factor = ReadParameter(section, "C0 fuer ");
  melt.calm_factor = ReadParameter(section, "C1 fuer ");
  melt.wind_factor = ReadParameter(section, "C2 fuer ");
  section.ReadFloat("z0 fuer ");  // no method uses the roughness length
  melt.seasonal_factor = ReadSeasonalFactor(section, "RMFMIN fuer ", "RMFMAX fuer ");
  pack.old_snow_albedo = ReadParameter(section, "ALBsnow_min fuer ");
  pack.fresh_snow_albedo = ReadParameter(section, "ALBsnow_max fuer ");
}

void ReadOutputs(SectionReader& section, SnowSettings& settings) {
  // The two outflows and the solid and liquid storages all have their write code under this label.
  constexpr std::string_view kOutflowCode = "Writegrid Ausfluss fuer ";
  settings.rain =
      ReadResultSettings(section, "Name des Regen-Grid fuer ", "Writegrid des Regen-Grid fuer ",
                         "Name der Regenstatistik fuer ");
  settings.snowfall =
      ReadResultSettings(section, "Name des Schnee-Grid fuer ", "Writegrid des Schnee-Grid fuer ",
                         "Name der Schneestatistik fuer ");
  settings.snow_days = ReadResultSettings(section, "Name des Schnee-Tage-Grid fuer ",
                                          "Writegrid des Schnee-Tage-Grid fuer ",
                                          "Name der Schnee-Tage-Statistik fuer ");
  settings.age = ReadResultSettings(section, "Name des Schneealter-Grid fuer ",
                                    "Writegrid des Schneealter-Grid fuer ",
                                    "Name der Schneealter-Statistik fuer ");
  settings.albedo = ReadStatisticSettings(section, "Albedo-Statistik fuer ");
  // Both outflows are read with the same labels, so their order alone tells them apart: first the
  // whole outflow, then the outflow of steps in which snow melts.
  for (ResultSettings* outflow : {&settings.outflow, &settings.melt_outflow}) {
    *outflow = ReadResultSettings(section, "Name des Schneeabflussgrids fuer ", kOutflowCode,
                                  "Name der Schneeausflussstatistik fuer ");
  }
  settings.solid.grid = ReadGridOutputSettings(section, "Name des SSNOWgrids  fuer ", kOutflowCode);
  settings.liquid.grid =
      ReadGridOutputSettings(section, "Name des SLIQgrids   fuer ", kOutflowCode);
  // The total is read the other way round, its statistic before its grid. The label speaks of a
  // grid, but the entry belongs to the statistic.
  settings.total.statistic = ReadStatisticSettings(section, "Name des Schneespeichergrids fuer ");
  settings.total.grid = ReadGridOutputSettings(section, "name of the SSTOgrid for ",
                                               "Writegrid snow storage solid and liquid for ");
}

// Any number but 1 and 2 ends the run with an exit code of its own. The choice also decides
// whether FindGlacierInputs requires the global radiation.
GlacierMethod ReadGlacierMethod(SectionReader& section) {
  const int method = section.ReadInt("Glacier-Method for ");
  if (method == 1 || method == 2) return static_cast<GlacierMethod>(method);
  Fail(ExitCode::kBadGlacierMethod,
       "error: method for glacier melt must be 1 (t-index)\n"
       " or 2 (t-index with correction by radiation)\n");
}

// The constant counts time steps, so it has to change with the step length: 24 steps are one day
// in an hourly run and 24 days in a daily one.
float ReadRecession(SectionReader& section, std::string_view label) {
  const float steps = section.ReadFloat(label);
  if (steps < 0) section.Refuse(steps, "a recession constant of 0 or more time steps");
  return steps;
}

}  // namespace

SnowSettings ReadSnowSettings(SectionReader& section) {
  SnowSettings settings;
  ReadParameters(section, settings.pack, settings.melt);
  ReadOutputs(section, settings);
  // Any number other than 1 leaves the stored grids unread.
  settings.read_storage = section.ReadInt("Einleseparameter fuer Speichergrids fuer ") == 1;
  return settings;
}

GlacierSettings ReadGlacierSettings(SectionReader section) {
  // The nested braces are evaluated in the order in which they are written, and designated
  // initialisers have to follow the declaration of the members. To reorder the members of
  // GlacierSettings, or of the structs inside it, is thus to reorder the reading of the section.
  return {
      .melt = {.method = ReadGlacierMethod(section),
               .degree_day_factor = {.ice = ReadParameter(section, "DDFice  for "),
                                     .firn = ReadParameter(section, "DDFfirn for "),
                                     .snow = ReadParameter(section, "DDFsnow for ")},
               .melt_factor = ReadParameter(section, "MF  for "),
               .ice_radiation = ReadSeasonalFactor(section, "Aice_min for ", "Aice_max for ",
                                                   kRadiationCoefficientLimit),
               .snow_radiation = ReadSeasonalFactor(section, "Asnow_min for ", "Asnow_max for ",
                                                    kRadiationCoefficientLimit)},
      .recession = {.ice = ReadRecession(section, "kice_els for "),
                    .firn = ReadRecession(section, "kfirn_els "),
                    .snow = ReadRecession(section, "ksnow_els for ")},
      .initial_outflow = {.ice = ReadParameter(section, "initial Qice_els for "),
                          .firn = ReadParameter(section, "initial Qfirn_els "),
                          .snow = ReadParameter(section, "initial Qsnow_els for ")},
      .firn_melt =
          ReadResultSettings(section, "name of the firn grid for ", "write code for firn grid for ",
                             "name of the qfirn-statistic-file for "),
      .ice_melt =
          ReadResultSettings(section, "name of the ice grid for ", "write code for ice grid for ",
                             "name of the qice-statistic-file for "),
      .runoff = ReadStatisticSettings(section, "name of the qglac-statistic-file for "),
  };
}

}  // namespace zoravi
