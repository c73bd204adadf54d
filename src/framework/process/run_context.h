#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/date.h"
#include "framework/grid/memory_grid_table.h"
#include "framework/grid/raster.h"
#include "framework/grid/zones.h"
#include "framework/input/control_file.h"
#include "framework/output/grid_output.h"
#include "framework/process/sun.h"

namespace zoravi {

/// Subbasins and where they lie.
struct Zoning {
  ZoneList list;
  ZoneMap map;  // weighted by "RelCellArea"
};

/// What all objects of a run share. The configuration fills it; the others keep references into it.
struct RunContext {
  explicit RunContext(std::ostream& messages) : out(messages) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  /// Whether the step of `date` prints its progress lines.
  bool ReportsProgress(const ModelDate& date) const;
  /// Prints the progress line of `who`, if it is due.
  void ReportProgress(std::string_view who, const ModelDate& date,
                      std::string_view remark = "(time of meteo data)") const;

  /// The context for the grid outputs of an interpolator or a module.
  GridOutputContext OutputContext(std::string_view owner);

  std::ostream& out;
  ControlFile control;

  ModelTime time;
  Location location;
  int report_interval = 0;       // hours between progress lines; none when 0 or below
  bool meteo_messages = false;   // whether cells without a station in reach are reported
  std::vector<int> output_list;  // zone codes, ascending
  std::vector<std::string> meteo_names;

  MemoryGridTable grids;
  Raster raster;
  Zoning zones;  // of the zone grid
  /// "RelCellArea" as the control file supplies it, or null: the cell weights of the zone areas and
  /// of the configuration's own grid files, which a relative area derived from cell sizes leaves as
  /// they are.
  const Grid* supplied_cell_weights = nullptr;
};

}  // namespace zoravi
