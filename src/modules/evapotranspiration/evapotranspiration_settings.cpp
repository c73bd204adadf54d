/*
 * Reads the module's section of the control file from top to bottom into one settings object. The
 * lines of all methods are read whichever is chosen, so the order of the calls is the layout of
 * the section, and moving one would assign numbers to the wrong parameter. The method comes first
 * because later checks depend on it. Unsuitable values end the run here, before any step is
 * computed.
 */
#include "modules/evapotranspiration/evapotranspiration_settings.h"

#include <cmath>
#include <optional>

namespace zoravi {
namespace {

constexpr std::string_view kErrorHead =
    "\n\n---------------------- error in evapotranspiration model ------------------- \n";
constexpr std::string_view kErrorFoot =
    "\n\n-----------------------------------------------------------------------\n";

// Methods above 1 need a single vegetation layer and steps of at least a day: method 3 with 60
// minutes fails, with 1440 it passes. Penman-Monteith has neither limit. The number itself is not
// checked against the enum here; the search for the radiation grids turns down an unknown one.
EvapotranspirationMethod ReadMethod(SectionReader& section, float step_minutes, int layer_count) {
  constexpr std::string_view kLimit =
      "\nModelling evapotranspiration after HAMON, WENDLING or HAUDE is only possible\n";
  const int method = section.ReadInt("Methode fuer ");
  if (method > 1 && layer_count > 1) {
    Fail(ExitCode::kEvaporationMethodUnfit,
         "{}{}for unlayered Vegetation. Actual parameters: method: {}, number of layers: {}{}\n",
         kErrorHead, kLimit, method, layer_count, kErrorFoot);
  }
  if (method > 1 && step_minutes < kMinutesPerDay) {
    Fail(ExitCode::kEvaporationMethodUnfit,
         "{}{}for daily time steps or larger. The actual time step is less than 1440 min.\n"
         "actual parameters: method: {}, timestep: {:g} minutes{}\n",
         kErrorHead, kLimit, method, step_minutes, kErrorFoot);
  }
  return static_cast<EvapotranspirationMethod>(method);
}

/// Twelve numbers on any number of lines, with no text behind them.
MonthlyValues ReadMonthlyValues(SectionReader& section, std::string_view parameter,
                                std::string_view method) {
  MonthlyValues monthly;
  // A missing number ends the run even if the chosen method does not use the table. The rest of
  // the line is not skipped, so text after the last number would be met by the next read.
  for (float& value : monthly.values) {
    const std::optional<float> number = section.Float();
    if (!number) {
      Fail(ExitCode::kMonthlyValuesMissing,
           "{}there have to be 12 (monthly) values for the {}-parameter for \n"
           "{}-evaporation in the control file.{}\n",
           kErrorHead, parameter, method, kErrorFoot);
    }
    value = *number;
  }
  return monthly;
}

/// Numbers followed by free text; those that are missing are 0.
template <std::size_t kCount>
std::array<float, kCount> ReadOptionalNumbers(SectionReader& section) {
  std::array<float, kCount> numbers{};
  // The array is always filled: a line with the two numbers 0.2 and 0.5 gives 0.2, 0.5, 0, 0 when
  // four are wanted.
  for (float& number : numbers) number = section.Float().value_or(0);
  // Skips the free text so that the next read begins on a fresh line.
  section.RestOfLine();
  return numbers;
}

// Initializers in braces are evaluated in the order written, and designated ones must follow the
// order of the members. The struct therefore mirrors the file, and its members cannot be
// rearranged without changing the layout of the section.
EvapotranspirationOutputSettings ReadOutputSettings(SectionReader& section) {
  return {
      .potential_transpiration =
          ReadResultSettings(section, "Name of the ETP-Grids for ", "Writegrid ETP for ",
                             "Name of ETP-stat.file for "),
      .real_transpiration =
          ReadResultSettings(section, "Name of the ETR-Grids for ", "Writegrid ETR for    ",
                             "Name of the ETR-stat.file for "),
      .potential_evaporation = ReadResultSettings(
          section, "Name of the evaporation_potential-grid for ", "Writegrid EVAP for    ",
          "Name of the evaporation_potential-stat.files for "),
      .real_evaporation = ReadResultSettings(section, "Name of the evaporation_real grid for ",
                                             "Writegrid evaporation real for    ",
                                             "Name of the evaporation_real-stat.files for "),
      .snow_evaporation = ReadResultSettings(section, "Name of the snow evaporation grid for ",
                                             "Writegrid snow evaporation for    ",
                                             "Name of the evaporation_real-stat.files for "),
      .wet_canopy_evaporation =
          ReadResultSettings(section, "Name of the EIP-Grids for ", "Writegrid ETP for ",
                             "Name of EIP-stat.file for "),
      .radiation = ReadStatisticSettings(section, "Name of the RGEX-stat.file for "),
  };
}

/// Below 0 the transmissivity raised to a fractional power has no value.
Transmissivity ReadTransmissivity(SectionReader& section, bool is_used) {
  const auto [mean, amplitude] = ReadOptionalNumbers<2>(section);
  // The lowest value is the mean less the size of the amplitude, whatever its sign. A mean of 0.6
  // with an amplitude of -0.7 would reach -0.1 and is refused; with 0.1 it stays at 0.5 or above.
  // Equal numbers pass, since they just touch 0. When the transmissivity goes unused, the line is
  // read but not judged.
  if (is_used && mean < std::abs(amplitude)) {
    section.Refuse(fmt::format("the transmissivity {:g} with the amplitude {:g}", mean, amplitude),
                   "one that is never below 0", ExitCode::kBadParameter);
  }
  return {.mean = mean, .amplitude = amplitude};
}

TemperatureAmplitudes ReadTemperatureAmplitudes(SectionReader& section) {
  const float height_scale = ReadOptionalNumbers<1>(section)[0];
  // Unlike the monthly tables of Hamon and Haude, this one may be short: months without a number
  // get 0, and text may follow.
  const MonthlyValues mid_month{ReadOptionalNumbers<12>(section)};

  const std::optional<float> day_share = section.Float();
  const std::optional<float> swing = section.Float();
  // Both numbers are mandatory, as a default of 0 would go unnoticed: it is a valid share.
  if (!day_share || !swing) {
    Fail(ExitCode::kBadParameter,
         "Fehler beim Lesen der Aufteilungsrate der Temperaturamplitude auf Tag/Nacht  \n"
         "bzw. des die Jahresschwankung dieses Parameters angebenden deltawertes dtj\n");
  }
  // The share of the day may be exactly 0 or 1; the bounds are included.
  if (*day_share < 0 || *day_share > 1) {
    Fail(ExitCode::kBadParameter,
         "\n\n---------------------------- Fehler in Steuerdatei --------------------\n\n"
         "Die Aufteilung der Temperatur-Amplitude zwischen Tag- und Nachttemperatur\n"
         "muss so erfolgen, dass der Anteil fuer den Tag zwischen 0...1 liegt. \n"
         "gelesen: Amplitude_Anteil_Tag: {:g}{}",
         *day_share, kErrorFoot);
  }
  return {.height_scale = height_scale,
          .mid_month = mid_month,
          .day_share = *day_share,
          .day_share_swing = *swing};
}

}  // namespace

EvapotranspirationSettings ReadEvapotranspirationSettings(SectionReader& section,
                                                          float step_minutes, int layer_count,
                                                          bool needs_no_clear_sky) {
  EvapotranspirationSettings settings;
  settings.method = ReadMethod(section, step_minutes, layer_count);
  settings.hamon_coefficients = ReadMonthlyValues(section, "PEC", "HAMON");
  settings.haude_factors = ReadMonthlyValues(section, "fh", "HAUDE");
  settings.coast_factor = section.ReadFloat("fk - Coastfactor (WENDLING) for");
  settings.outputs = ReadOutputSettings(section);
  // Both cubics take four numbers from a line of their own, and coefficients left out count as 0.
  // They are kept aside until the relation is made from the two together.
  const Cubic radiation = ReadOptionalNumbers<4>(section);
  const Cubic sunshine = ReadOptionalNumbers<4>(section);
  // The check applies only where a clear sky may have to be computed. Hamon and Haude use no
  // radiation, and a run with both sunshine and radiation does without it, so unsuitable numbers
  // do not stop those runs.
  settings.transmissivity =
      ReadTransmissivity(section, settings.UsesRadiation() && !needs_no_clear_sky);
  settings.temperature_amplitudes = ReadTemperatureAmplitudes(section);
  settings.sunshine_relation = MakeSunshineRelation(radiation, sunshine);
  return settings;
}

}  // namespace zoravi
