#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "config/configuration.h"
#include "framework/base/error.h"
#include "framework/process/run_context.h"
#include "meteo/precipitation_correction.h"
#include "meteo/weather.h"
#include "modules/evapotranspiration/evapotranspiration.h"
#include "modules/interception/interception.h"
#include "modules/radiation/night_temperature_copy.h"
#include "modules/radiation/radiation_correction.h"
#include "modules/snow/snow_model.h"
#include "routing/routing.h"
#include "soil/soil_model.h"

namespace zoravi {

/// One model run: all its objects, and the time loop over them.
class Application {
 public:
  /// Builds and links the objects.
  Application(const std::string& control_path, std::istream& in, std::ostream& out);

  /// Steps through the period. The result tells whether the operator interfered.
  ExitCode Run();
  /// Writes what is still buffered and the final state. Called only after a good run.
  void Finish();

 private:
  void RunTimeStep(const ModelDate& date);
  void AnswerCtrlC(const ModelDate& date);
  void FlushBuffers();

  std::istream& in_;
  RunContext run_;
  Configuration configuration_;
  Weather weather_;
  std::optional<PrecipitationCorrection> precipitation_correction_;
  std::optional<NightTemperatureCopy> night_temperature_;
  // A module that is switched off is null.
  std::unique_ptr<RadiationCorrection> radiation_;
  std::unique_ptr<Evapotranspiration> evaporation_;
  std::unique_ptr<SnowModel> snow_;
  std::unique_ptr<Interception> interception_;
  std::unique_ptr<SoilModel> soil_;
  std::optional<InfiltrationWithoutSoilModel>
      infiltration_without_soil_;  // only without the soil model
  std::unique_ptr<Routing> routing_;
  // Minutes by which the land-use update weighs each step's temperature in the day's mean.
  int landuse_step_minutes_ = kMinutesPerDay;
};

}  // namespace zoravi
