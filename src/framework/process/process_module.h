#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "framework/process/result.h"
#include "framework/process/run_context.h"

namespace zoravi {

inline constexpr std::string_view kNoFreeGridForModule =
    "kein freies Grid mehr, gridmaxanzahl hoeher als 500 setzen!\n";

/// The section of a module, after the two lines that all of them begin with.
struct ModuleSection {
  SectionReader reader;  // on the third line; its owner is the name of the module
  int switch_value;      // 0: off
  float step_minutes;

  bool IsActive() const { return switch_value != 0; }
};

/// Announces a module and reads its switch and its time step, which it needs even when it is off.
ModuleSection OpenModuleSection(RunContext& run, std::string_view name);

/// The module of an opened section; null when it is switched off.
template <typename Module, typename... Args>
std::unique_ptr<Module> BuildIfActive(RunContext& run, ModuleSection section, Args&&... args) {
  if (!section.IsActive()) return nullptr;
  return std::make_unique<Module>(run, section, std::forward<Args>(args)...);
}

/// What the modules that are switched on have in common. Each adds its own operations for the step
/// and for flushing, which the application calls by name.
class ProcessModule {
 public:
  ProcessModule(const ProcessModule&) = delete;
  ProcessModule& operator=(const ProcessModule&) = delete;

  const std::string& name() const { return name_; }
  int switch_value() const { return switch_value_; }
  float step_minutes() const { return step_minutes_; }
  float steps_per_day() const { return kMinutesPerDay / step_minutes_; }

 protected:
  /// Prints the build stamp of `unit`.
  ProcessModule(RunContext& run, const ModuleSection& section, std::string_view unit);
  ~ProcessModule() = default;

  RunContext& run() const { return run_; }
  const Raster& raster() const { return run_.raster; }

  /// Refuses a run without weather records, whose only step is dated -9999: the monthly tables and
  /// the day of the year would be read at month -9999.
  void CheckRunHasDates(const ModuleSection& section) const;

  Grid* FindGrid(std::string_view grid) const { return run_.grids.FindGrid(grid); }
  Grid& RequireGrid(std::string_view grid) const { return run_.grids.RequireGrid(grid, name_); }
  Grid& RequireOneOf(std::initializer_list<std::string_view> grids) const {
    return run_.grids.RequireOneOf(grids, name_);
  }

  Result AddResult(ResultDescription description) const;
  /// The start of a state grid: what an earlier run left in its output file when `stored`, else
  /// empty.
  Grid StoredGridIf(bool stored, const GridOutputSettings& settings) const;

  void ReportProgress(const ModelDate& date) const { run_.ReportProgress(name_, date); }
  /// Day and night in the step of `date`.
  Daylight DaylightOf(const ModelDate& date) const;

 private:
  RunContext& run_;
  std::string name_;
  int switch_value_;
  float step_minutes_;
};

}  // namespace zoravi
