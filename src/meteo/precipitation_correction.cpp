#include "meteo/precipitation_correction.h"

#include <cmath>

#include "framework/base/log.h"

namespace zoravi {
namespace {

constexpr std::string_view kSection = "precipitation_correction";

GaugeLoss ReadGaugeLoss(SectionReader& section) {
  return {.threshold = section.ReadDouble("Grenztemperatur fuer "),
          .rain = {.constant = section.ReadDouble("Konstante Regen fuer "),
                   .slope = section.ReadDouble("Anstieg Regen fuer ")},
          .snow = {.constant = section.ReadDouble("Konstante Schnee fuer "),
                   .slope = section.ReadDouble("Anstieg Schnee fuer ")}};
}

void LogMissingPrecipitation(std::string_view control_file) {
  const std::string note = fmt::format(
      "Es erfolgt keine Niederschlagskorrektur, da [Niederschlag] in {} nicht gefunden wurde!\n\n",
      control_file);
  if (!TryAppendToLog(note)) Fail(ExitCode::kFileAccess, "error opening log-file modell.log");
}

Position CentreOf(const GridMeasures& measures) {
  return {measures.xll + static_cast<float>(measures.ncols) * measures.cellsize * 0.5,
          measures.yll + static_cast<float>(measures.nrows) * measures.cellsize * 0.5};
}

/// Two zone limits that coincide, for one, give no line.
void ReplaceIfFinite(AltitudeLine& line, AltitudeLine fitted) {
  if (std::isfinite(fitted.intercept) && std::isfinite(fitted.gradient)) line = fitted;
}

/// Closes the steps that refitting has left between the zones.
void RejoinZones(RegressionCoefficients& coefficients) {
  auto& [low, middle, high] = coefficients.zones;
  const float limit1 = coefficients.zone_limit1;
  const float limit2 = coefficients.zone_limit2;
  if (limit1 > 0) {
    const double bottom = limit1 * low.gradient + low.intercept;
    const double top = limit2 * high.gradient + high.intercept;
    const auto gradient = static_cast<float>((top - bottom) / (limit2 - limit1));
    ReplaceIfFinite(middle, {(low.gradient - gradient) * limit1 + low.intercept, gradient});
  } else if (std::abs(high.gradient - middle.gradient) > 0.0001) {
    coefficients.zone_limit2 =
        (middle.intercept - high.intercept) / (high.gradient - middle.gradient);
  }
}

}  // namespace

PrecipitationCorrection::PrecipitationCorrection(const RunContext& run, const Weather& weather,
                                                 float max_elevation)
    : raster_centre_(CentreOf(run.raster.measures())), max_elevation_(max_elevation) {
  SectionReader section = run.control.Section(kSection, kSection);
  const bool is_on = section.ReadInt("do_it fuer ") != 0;
  loss_ = ReadGaugeLoss(section);
  if (!is_on) return;

  precipitation_ = weather.Find("precipitation");
  temperature_ = weather.Find("temperature");
  wind_speed_ = weather.Find("wind_speed");
  if (precipitation_ == nullptr) LogMissingPrecipitation(run.control.path());
}

void PrecipitationCorrection::CorrectPrecipitation() {
  if (precipitation_ == nullptr) return;
  MeteoInputs& inputs = precipitation_->inputs();
  if (!inputs.station_files.empty()) CorrectStations(inputs.station_files.front());
  for (RegressionFile& region : inputs.regression_files) CorrectRegression(region.coefficients());
}

double PrecipitationCorrection::FactorAt(Position position, double altitude) const {
  const auto value_or = [&](const Interpolator* variable, double fallback) {
    if (variable == nullptr) return fallback;
    const std::optional<float> value =
        variable->InterpolateAtPoint(static_cast<float>(position.x), static_cast<float>(position.y),
                                     static_cast<float>(altitude));
    return value ? *value : fallback;
  };
  return loss_.CorrectionFactor(value_or(temperature_, loss_.threshold + 1),
                                value_or(wind_speed_, 0));
}

void PrecipitationCorrection::CorrectStations(StationFile& file) const {
  const Stations& stations = file.stations();
  for (int k = 0; k < stations.size(); ++k) {
    if (!file.IsValid(k) || file.values()[k] == 0) continue;
    file.values()[k] *= FactorAt(stations.positions[k], stations.altitudes[k]);
  }
}

void PrecipitationCorrection::CorrectRegression(RegressionCoefficients& coefficients) const {
  auto& [low, middle, high] = coefficients.zones;
  if (!precipitation_->settings().bound.IsValid(low.intercept)) return;

  if (coefficients.zone_limit1 > 0 && low.gradient != 0) {
    Refit(low, 0, coefficients.zone_limit1);
  } else if (coefficients.zone_limit2 > 0) {
    Refit(middle, 0, coefficients.zone_limit2);
  }
  if (high.gradient != 0 && max_elevation_ > coefficients.zone_limit2) {
    Refit(high, coefficients.zone_limit2, max_elevation_);
  }
  RejoinZones(coefficients);
}

/// Least squares through the corrected line, sampled over the centre of the raster at every tenth
/// of the way from `bottom` to `top`. Limits without a finite distance between them give no line.
void PrecipitationCorrection::Refit(AltitudeLine& line, double bottom, double top) const {
  constexpr int kMostSamples = 11;  // both ends and the nine tenths between them
  const double step = (top - bottom) / 10;
  if (!std::isfinite(step) || step <= 0) return;
  double n = 0, sum_z = 0, sum_zz = 0, sum_w = 0, sum_zw = 0;
  for (double z = bottom; z <= top && n < kMostSamples; z += step) {
    const double corrected = FactorAt(raster_centre_, z) * (line.intercept + line.gradient * z);
    n += 1;
    sum_z += z;
    sum_zz += z * z;
    sum_w += corrected;
    sum_zw += z * corrected;
  }
  const double spread = n * sum_zz - sum_z * sum_z;
  if (spread <= 1e-13 * n * sum_zz) return;  // nothing but rounding: the samples give no line
  const auto gradient = static_cast<float>((n * sum_zw - sum_z * sum_w) / spread);
  ReplaceIfFinite(line, {static_cast<float>((sum_w - gradient * sum_z) / n), gradient});
}

}  // namespace zoravi
