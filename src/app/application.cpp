#include "app/application.h"

#include <ostream>

#include "config/substances/substance_configuration.h"

namespace zoravi {

Application::Application(const std::string& control_path, std::istream& in, std::ostream& out)
    : in_(in),
      run_(out),
      configuration_(run_, control_path),
      weather_(run_, configuration_.regions()) {
  const SubstanceConfiguration substances(run_.control, out);  // checked, but not transported
  precipitation_correction_.emplace(run_, weather_, configuration_.max_elevation());
  const ParameterTables& tables = configuration_.tables();
  const ModuleSection radiation_section = OpenModuleSection(run_, RadiationCorrection::kSection);
  radiation_ = BuildIfActive<RadiationCorrection>(run_, radiation_section);
  night_temperature_.emplace(run_, radiation_section.step_minutes);
  const Grid* radiation_factor = radiation_ ? radiation_->GetRadiationCorrectionGrid() : nullptr;
  evaporation_ = BuildIfActive<Evapotranspiration>(
      run_, OpenModuleSection(run_, Evapotranspiration::kSection), tables);
  if (evaporation_) evaporation_->SetRadiationCorrectionGrid(radiation_factor);
  snow_ = BuildIfActive<SnowModel>(run_, OpenModuleSection(run_, SnowModel::kSection), tables,
                                   configuration_.NewLanduseAlbedo());
  if (snow_) {
    snow_->SetRadiationCorrectionGrid(radiation_factor);
    if (evaporation_) evaporation_->SetSolidSnowStorageGrid(&snow_->GetSolidSnowStorageGrid());
  }
  interception_ =
      BuildIfActive<Interception>(run_, OpenModuleSection(run_, Interception::kSection), tables);
  soil_ = SoilModel::Build(run_, tables, infiltration_without_soil_);
  if (soil_) configuration_.landuse_update().LinkSoilModel();
  // The glaciers' section follows the soil model's, which the soil model has read by now.
  if (snow_ && soil_ && soil_->storage_file().read_switch != 0) {
    snow_->ReadGlacierStorages(soil_->storage_file().path);
  }
  if (soil_ && soil_->storage_file().read_switch == 1) {
    configuration_.landuse_update().StartFromTheDayBefore(
        configuration_.IsStored("available_soil_moisture"));
  }

  const LakeSettings lakes = ReadEvaporationLakeSettings(run_, Evapotranspiration::kSection);
  if (evaporation_) evaporation_->SetLakeSettings(lakes);
  const LakeSettings snow_lakes = ReadSnowLakeSettings(run_, SnowModel::kSection);
  if (snow_) snow_->SetLakeSettings(snow_lakes);

  // Without the soil model, routing takes the subbasins of the zone grid, and stops at the runoff.
  routing_ = BuildIfActive<Routing>(run_, OpenModuleSection(run_, Routing::kSection),
                                    soil_ ? soil_->subbasins() : run_.zones.list,
                                    soil_ ? soil_->GetSubbasinRunoff() : nullptr,
                                    soil_ ? soil_->storage_file() : StorageFile());
  if (snow_ && soil_) snow_->SetGlacierRunoffTarget(soil_->GetSubbasinRunoff());

  // The run's step is what the sections of the modules give as the distance between the weather
  // records: that of evaporation or, when it is off, that of the soil model, without which the
  // phenology does not move.
  if (evaporation_) {
    landuse_step_minutes_ = TruncateToInt(evaporation_->step_minutes());
  } else if (soil_) {
    landuse_step_minutes_ = TruncateToInt(soil_->step_minutes());
  }
}

void Application::FlushBuffers() {
  weather_.FlushBuffers();
  if (evaporation_) evaporation_->FlushBuffers();
  if (snow_) snow_->FlushBuffers();
  if (interception_) interception_->FlushBuffers();
  if (soil_) soil_->FlushBuffers();
  if (routing_) routing_->FlushBuffers();
}

void Application::Finish() {
  run_.out << "end of simulation reached successfully!\nfree memory ...\n";
  FlushBuffers();
  run_.out << "meteointerpolators are freed...\n";

  // A storage file that cannot be written must not cost the other outputs.
  std::exception_ptr storage_failure;
  const auto store = [&](const auto& write) {
    try {
      write();
    } catch (const ModelError&) {
      if (!storage_failure) storage_failure = std::current_exception();
    }
  };
  if (routing_) store([&] { routing_->WriteStorageFile(); });
  if (routing_) routing_->Finish();
  if (soil_) soil_->WritePeakFlow();
  // The glacier storages go with the soil model's section, which a later run reads with them.
  const std::string glaciers = snow_ ? snow_->GlacierStorageSection() : std::string();
  if (soil_) store([&] { soil_->WriteStorageFile(glaciers); });
  configuration_.WriteFinalState();
  if (storage_failure) std::rethrow_exception(storage_failure);

  run_.out << "o.k.\nnow removing modules...o.k.\n\nthe end.\n";
}

}  // namespace zoravi
