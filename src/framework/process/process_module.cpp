/*
 * Opens the section of a module in the control file and gives active modules their common services
 * for grids, results and daylight. OpenModuleSection reads the leading lines and checks the time
 * step; the resulting section then feeds the constructor of ProcessModule, which keeps a reference
 * to the run, so the run must outlive the module.
 */
#include "framework/process/process_module.h"

#include <fmt/ostream.h>

#include "framework/base/log.h"
#include "framework/grid/grid_reader.h"

namespace zoravi {
namespace {

// The shift from the date's hour to the end of the step must not exceed the step. A step of 1440
// minutes with a shift of 24 hours passes, one of 60 minutes leaves 23 hours and ends the run. The
// small tolerance absorbs the rounding of the division.
void CheckStepAgainstShift(std::string_view name, float step_minutes, const ModelTime& time) {
  if (time.ShiftHours() - step_minutes / 60 <= 0.00001) return;
  Fail(ExitCode::kTimeStepTooShort,
       "\n-------- error --------\n\n"
       "the time step {:g} minutes as given in the section for the module {} \n"
       "is shorter than the parameter min_to_int_end with {:g} minutes\n"
       "from the [program_output]-section which gives the shift from \n"
       "the hour entry of meteo-data to the time step end\n"
       "this parameter (the 4-th in the section [program_output])\n"
       "should be set to 0 if the hour markes the end of the time step\n"
       "e.g. like in \"1984 01 01 24\" for daily time steps -> parameter set to 0\n"
       "and it should set to the variable $time, if the hour marks the time step start\n"
       "e.g. like in \"1984 01 01 00\" for daily time steps -> parameter set to 1440 or $time\n"
       "\n-------- error --------\n",
       step_minutes, name, time.min_to_int_end);
}

}  // namespace

ModuleSection OpenModuleSection(RunContext& run, std::string_view name) {
  fmt::print(run.out, "initializing module {}\n", name);
  SectionReader reader = run.control.Section(name, name);
  const int switch_value = reader.ReadInt("flow control parameter for ");
  const float step_minutes = reader.ReadFloat("time interval for ");
  // Needed before steps_per_day and the day and night shares divide by the step.
  if (step_minutes <= 0) reader.Refuse(step_minutes, "a time step above 0 minutes");
  CheckStepAgainstShift(name, step_minutes, run.time);
  return {std::move(reader), switch_value, step_minutes};
}

ProcessModule::ProcessModule(RunContext& run, const ModuleSection& section, std::string_view unit)
    : run_(run),
      name_(section.reader.owner()),
      switch_value_(section.switch_value),
      step_minutes_(section.step_minutes) {
  PrintBuildStamp(run.out, unit);
}

void ProcessModule::CheckRunHasDates(const ModuleSection& section) const {
  if (run_.meteo_names.empty()) {
    section.reader.Refuse("a module that needs dates", "at least one variable in [meteo_names]");
  }
}

Result ProcessModule::AddResult(ResultDescription description) const {
  return Result(run_, name_, std::move(description));
}

// An empty grid tells Result to start from a new one. A stored state comes from the same file that
// the settings name for output.
Grid ProcessModule::StoredGridIf(bool stored, const GridOutputSettings& settings) const {
  if (!stored) return {};
  return ReadGrid(settings.file, raster(), {.fill_holes = true, .stored_state = true}, name_,
                  run_.out);
}

Daylight ProcessModule::DaylightOf(const ModelDate& date) const {
  // A date at hour 0 with a shift of 24 hours gives 24, and DaylightFraction counts the step back
  // from there.
  const float end_hour = static_cast<float>(date.hour) + run_.time.ShiftHours();
  return DaylightFraction(date, run_.location, end_hour, step_minutes_);
}

}  // namespace zoravi
