#include "meteo/weather.h"

#include <algorithm>

#include "framework/base/log.h"

namespace zoravi {

Weather::Weather(RunContext& run, const RegressionRegions& regions) : time_(run.time) {
  for (const std::string& name : run.meteo_names) {
    run.grids.RequireFreeEntry(kNoFreeGridForInterpolator);
    PrintBuildStamp(run.out, "meteoint");
    interpolators_.push_back(std::make_unique<Interpolator>(run, name, regions));
  }
}

Interpolator* Weather::Find(std::string_view name) const {
  for (const auto& interpolator : interpolators_) {
    if (interpolator->settings().name == name) return interpolator.get();
  }
  return nullptr;
}

ModelDate Weather::date() const {
  return interpolators_.empty() ? kNoDate : interpolators_.front()->inputs().date();
}

bool Weather::DataEndEarly() const {
  return !interpolators_.empty() && !time_.EndsRun(date()) &&
         std::ranges::all_of(interpolators_, [](const auto& interpolator) {
           return interpolator->inputs().IsLastRecord();
         });
}

// Each variable checks its date just before its own step, so that those before it have computed
// and written theirs when one is out of step.
void Weather::InterpolateStep() {
  for (const auto& interpolator : interpolators_) {
    CheckDate(*interpolator);
    interpolator->InterpolateStep();
  }
}

bool Weather::Advance() {
  bool all_ended = true;
  for (const auto& interpolator : interpolators_) {
    interpolator->inputs().ReadNextRecord();
    all_ended &= interpolator->inputs().ended();
  }
  return !all_ended;
}

void Weather::CheckDate(const Interpolator& interpolator) const {
  const ModelDate step = date();
  const ModelDate& own = interpolator.inputs().date();
  if (own == step) return;
  Fail(ExitCode::kMeteoDatesDiffer,
       "-----------------------------------------------------------------------------\n"
       "error in date columns of {0}\n\n"
       "first Meteo data set (this is the set from which data is get:\n{1}.{2}.{3} {4}. h\n\n"
       "but in {0}:\n{5}.{6}.{7} {8}. h\n\n"
       "-----------------------------------------------------------------------------\n",
       interpolator.settings().name, step.day, step.month, step.year, step.hour, own.day, own.month,
       own.year, own.hour);
}

void Weather::FlushBuffers() {
  for (const auto& interpolator : interpolators_) interpolator->FlushBuffers();
}

}  // namespace zoravi
