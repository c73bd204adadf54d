#include "meteo/weather.h"

#include <algorithm>

#include "framework/base/date.h"
#include "framework/base/log.h"
#include "framework/grid/walk.h"

namespace zoravi {

Weather::Weather(RunContext& run, const RegressionRegions& regions)
    : time_(run.time), raster_(run.raster) {
  for (const std::string& name : run.meteo_names) {
    run.grids.RequireFreeEntry(kNoFreeGridForInterpolator);
    PrintBuildStamp(run.out, "meteoint");
    interpolators_.push_back(std::make_unique<Interpolator>(run, name, regions, shared_weights_));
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

void Weather::RefuseUndatedStep() const {
  const auto is_undated = [](const auto& interpolator) {
    return IsSameDay(interpolator->inputs().date(), {});
  };
  if (std::ranges::none_of(interpolators_, is_undated)) return;
  for (const auto& interpolator : interpolators_) CheckDate(*interpolator);
}

// The variables are computed in one walk over the rows, yet each one reports, checks its date and
// writes as if it ran alone: when a variable is out of step, or fails as it begins, or may write to
// the log as it begins, those before it compute and write theirs first.
void Weather::InterpolateStep() {
  std::vector<Begun> begun;
  for (const auto& interpolator : interpolators_) {
    if (!IsInStep(*interpolator) || interpolator->MayPrintWhenBeginning()) Finish(begun);
    CheckDate(*interpolator);
    const bool reported = begun.empty();
    if (reported) interpolator->ReportProgress();
    try {
      interpolator->BeginStep();
    } catch (...) {
      Finish(begun);
      if (!reported) interpolator->ReportProgress();
      throw;
    }
    begun.push_back({interpolator.get(), reported});
  }
  Finish(begun);
}

void Weather::Finish(std::vector<Begun>& begun) {
  if (begun.empty()) return;
  ForEachRow(raster_, [&](int row) {
    for (const Begun& step : begun) step.interpolator->InterpolateRow(row);
  });
  for (const Begun& step : begun) {
    if (!step.reported) step.interpolator->ReportProgress();
    step.interpolator->EndStep();
  }
  begun.clear();
}

bool Weather::Advance() {
  bool all_ended = true;
  for (const auto& interpolator : interpolators_) {
    interpolator->inputs().ReadNextRecord();
    all_ended &= interpolator->inputs().ended();
  }
  return !all_ended;
}

bool Weather::IsInStep(const Interpolator& interpolator) const {
  return interpolator.inputs().date() == date();
}

void Weather::CheckDate(const Interpolator& interpolator) const {
  const ModelDate step = date();
  const ModelDate& own = interpolator.inputs().date();
  if (own == step) return;
  Fail(ExitCode::kMeteoDatesDiffer,
       "-----------------------------------------------------------------------------\n"
       "error in date columns of {0}\n\n"
       "first Meteo data set (this is the set from which data is get:\n{1}\n\n"
       "but in {0}:\n{2}\n\n"
       "-----------------------------------------------------------------------------\n",
       interpolator.settings().name, DateHourText(step), DateHourText(own));
}

void Weather::FlushBuffers() {
  for (const auto& interpolator : interpolators_) interpolator->FlushBuffers();
}

}  // namespace zoravi
