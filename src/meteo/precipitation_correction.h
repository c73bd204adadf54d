#pragma once

#include "framework/process/run_context.h"
#include "meteo/weather.h"

namespace zoravi {

/// A gauge misses the more of the precipitation the stronger the wind is, and more snow than rain.
struct GaugeLoss {
  struct Factor {
    double constant = 1;
    double slope = 0;  // per m/s of wind
  };

  double threshold = 0;  // °C; snow up to it, rain above
  Factor rain{};
  Factor snow{};

  double CorrectionFactor(double temperature, double wind_speed) const {
    const Factor& factor = temperature > threshold ? rain : snow;
    return factor.slope * wind_speed + factor.constant;
  }
};

/// Corrects the current record of "precipitation" before it is interpolated: the station values and
/// the regressions. Where "temperature" has no value it rains, and where "wind_speed" has none it
/// is calm.
class PrecipitationCorrection {
 public:
  /// `max_elevation`, in metres, is the top of the highest zone of a regression.
  PrecipitationCorrection(const RunContext& run, const Weather& weather, float max_elevation);

  void CorrectPrecipitation();

 private:
  double FactorAt(Position position, double altitude) const;
  void CorrectStations(StationFile& file) const;
  void CorrectRegression(RegressionCoefficients& coefficients) const;
  void Refit(AltitudeLine& line, double bottom, double top) const;

  GaugeLoss loss_;
  Interpolator* precipitation_ = nullptr;  // null: the correction is off
  const Interpolator* temperature_ = nullptr;
  const Interpolator* wind_speed_ = nullptr;
  Position raster_centre_;
  float max_elevation_;
};

}  // namespace zoravi
