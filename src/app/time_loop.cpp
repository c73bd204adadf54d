/*
 * Drives the model through its period step by step. A pending Ctrl-C is answered before the next
 * step is computed, so the menu never cuts a step in two. A stop with outputs ends the loop
 * normally and main goes on to Finish, while cancelling at once leaves by an exception, so Finish
 * is not reached.
 */
#include "app/application.h"
#include "app/ctrl_c_menu.h"
#include "framework/base/signals.h"

namespace zoravi {

ExitCode Application::Run() {
  SetCtrlCState(CtrlC::kNone);
  InstallSigIntHandler();

  do {
    const ModelDate date = weather_.date();
    if (CtrlCState() == CtrlC::kPending) AnswerCtrlC(date);
    if (weather_.DataEndEarly()) run_.time.end = date;
    RunTimeStep(date);
  } while (weather_.Advance());

  if (CtrlCState() == CtrlC::kStopping) return ExitCode::kStoppedByOperator;
  // A Ctrl-C still pending here came after the last check, so the operator was never asked.
  return CtrlCState() == CtrlC::kPending ? ExitCode::kInterruptedInLastStep : ExitCode::kSuccess;
}

namespace {

/// The part of the step of a module that may be switched off.
template <typename Module>
StepPart PartOf(const std::unique_ptr<Module>& module, StepPart (Module::*part)(const ModelDate&),
                const ModelDate& date) {
  return module ? ((*module).*part)(date) : StepPart{};
}

}  // namespace

// Parts of the step that share a walk over the raster take each row in turn.
void Application::RunTimeStep(const ModelDate& date) {
  weather_.RefuseUndatedStep();
  precipitation_correction_->CorrectPrecipitation();
  weather_.InterpolateStep();
  configuration_.landuse_update().AddStepTemperature(landuse_step_minutes_);
  // The braces call each module's function from left to right before the walk begins. Such a call
  // must not count on results that an earlier part produces during the walk.
  RunInOneWalk(run_.raster,
               {night_temperature_->Step(), PartOf(radiation_, &RadiationCorrection::Step, date),
                PartOf(evaporation_, &Evapotranspiration::PotentialStep, date),
                PartOf(snow_, &SnowModel::Step, date)});
  RunInOneWalk(run_.raster, {PartOf(evaporation_, &Evapotranspiration::SnowEvaporationStep, date),
                             PartOf(interception_, &Interception::Step, date),
                             PartOf(soil_, &SoilModel::InfiltrationStep, date),
                             PartOf(soil_, &SoilModel::BalanceStep, date),
                             PartOf(evaporation_, &Evapotranspiration::RealStep, date)});
  if (snow_) snow_->RecordSolidSnow(date);
  // With a soil model, routing reads the subbasin runoff that belongs to it, so it must follow the
  // soil parts.
  if (routing_) routing_->RunTimeStep(date);
  configuration_.UpdateLanduseAndWriteGrids(date);
  if (soil_) soil_->RecordRootZone(date);
}

void Application::AnswerCtrlC(const ModelDate& date) {
  const MenuAnswer answer = AskOperator(in_, run_.out);
  if (answer == MenuAnswer::kStopAtOnce) throw ModelError(ExitCode::kCancelled, "");
  if (answer == MenuAnswer::kFlush) FlushBuffers();

  const bool stopping = answer == MenuAnswer::kStopAfterOutputs;
  // Run still computes this step after the answer. An undated step leaves the end as it was.
  if (stopping && date != Weather::kNoDate) run_.time.end = date;
  SetCtrlCState(stopping ? CtrlC::kStopping : CtrlC::kNone);
  InstallSigIntHandler();
}

}  // namespace zoravi
