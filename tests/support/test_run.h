#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "framework/process/process_module.h"
#include "framework/process/run_context.h"
#include "support/scratch.h"

namespace zoravi::test {

Grid ToGrid(const Rows& rows);
Rows ToRows(const Grid& grid);

/// The context of a run on a small raster, in a scratch directory, for testing one object without
/// the configuration. The period is the year 2001 at 46.6 degrees north, 8.4 east.
class TestRun {
 public:
  /// `zones` is the zone grid; `weights`, if given, becomes "RelCellArea".
  explicit TestRun(const Rows& zones, const Rows& weights = {}, float cell_size = kCellSize);

  /// Registers a grid with `value` on every valid cell.
  Grid& AddGrid(std::string_view name, float value);
  Grid& AddGrid(std::string_view name, const Rows& rows);
  Grid& grid(std::string_view name) { return context.grids.RequireGrid(name, "the test"); }

  /// Takes `text` as the compiled control file.
  void SetControlFile(std::string text);
  /// Builds a module from its section; null when that switches it off.
  template <typename Module, typename... Args>
  std::unique_ptr<Module> Build(Args&&... args) {
    return BuildIfActive<Module>(context, OpenModuleSection(context, Module::kSection),
                                 std::forward<Args>(args)...);
  }

  ScratchDirectory directory;
  std::ostringstream messages;
  RunContext context{messages};
};

}  // namespace zoravi::test
