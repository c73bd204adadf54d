/*
 * Registers the grids that the control file names and fills them from their files or with start
 * values. It works in stages: the names first, then the zone grid, which gives the raster, then
 * the other named grids, and the variable grids last. Entries of the table are passed between the
 * stages by pointer, so they have to stay in place while more grids are registered.
 */
#include "config/grids/input_grids.h"

#include <algorithm>
#include <cmath>

#include "config/run_sections.h"
#include "framework/base/numbers.h"
#include "framework/grid/grid_reader.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr int kFillHoles = 1;

/// The first three words of a grid's line.
struct GridLine {
  std::string_view file;
  std::string_view name;
  bool fill_holes;
};

std::optional<GridLine> ReadGridLine(SectionReader& section) {
  const std::optional<std::string_view> file = section.Word();
  const std::optional<std::string_view> name = section.Word();
  const std::optional<int> fill_code = section.Int();
  // A fill code that was read implies the two words before it, which are therefore not tested. The
  // scan stops right behind the code, where a variable grid still has its start value.
  if (!fill_code) return std::nullopt;
  return GridLine{*file, *name, *fill_code == kFillHoles};
}

/// The grid of a section that holds nothing else, and after which it is named.
MemoryGrid& RegisterSingleGrid(RunContext& run, std::string_view name) {
  // The name carries the brackets of its section: "[zone_grid]" is looked up as "zone_grid".
  SectionReader section = run.control.Section(name.substr(1, name.size() - 2), kConfigurationName);
  return run.grids.RegisterGrid(name, section.ReadWord(" Name fuer "), Grid());
}

// Uses the run's raster, so the zone grid has to be read before.
Grid Read(RunContext& run, const std::string& file, bool fill_holes, bool stored = false) {
  return ReadGrid(file, run.raster, {.fill_holes = fill_holes, .stored_state = stored},
                  kConfigurationName, run.out);
}

/// Only the zone cells: elevation models often mark the land around them with a no-data value of
/// their own, such as -32768.
void CheckElevations(const Grid& elevation, const Raster& raster, const std::string& path) {
  ForEachValidCellInOrder(raster, [&](Cell cell) {
    const float value = elevation[cell];
    // Holes are let through: a valid cell may lack an elevation.
    if (value == raster.nodata() || IsGroundHeight(value)) return;
    Refuse(ExitCode::kGridUnreadable, PlaceOf(path, cell), fmt::format("{:g}", value),
           "an elevation from -1000 to 10000 m");
  });
}

}  // namespace

std::vector<NamedGrid> ReadGridNames(RunContext& run) {
  RegisterSingleGrid(run, kZoneGrid);
  // The elevation model has to stay first in the list, as ReadNamedGrids checks the elevations of
  // the front entry. The zone grid is left out because it is read in another way.
  std::vector<NamedGrid> grids = {{&RegisterSingleGrid(run, kElevationModel)}};

  SectionReader section = run.control.Section("standard_grids", kConfigurationName);
  const int count = section.ReadInt("Anzahl der Grids fuer ");
  for (int number = 1; number <= count; ++number) {
    const std::optional<GridLine> line = ReadGridLine(section);
    if (!line) {
      section.ControlFileError(fmt::format(
          "\nFehler beim Lesen des Standard-Gridnamens oder des Groessenbezeichners {} in\n",
          number));
    }
    section.RestOfLine();
    grids.push_back({&run.grids.RegisterGrid(line->name, line->file, Grid()), line->fill_holes});
  }
  return grids;
}

void ReadNamedGrids(RunContext& run, const std::vector<NamedGrid>& grids) {
  MemoryGrid& zones = run.grids.RequireEntry(kZoneGrid, kConfigurationName);
  ZoneGridFile file = ReadZoneGrid(zones.file);
  // The raster is built from the codes in the table entry, so they have to be moved there first.
  zones.data = std::move(file.codes);
  run.raster = Raster(file.measures, zones.data, zones.file);

  for (const NamedGrid& grid : grids)
    grid.entry->data = Read(run, grid.entry->file, grid.fill_holes);
  const MemoryGrid& elevation = *grids.front().entry;
  CheckElevations(elevation.data, run.raster, elevation.file);
}

// Takes three lines for each grid: one with file, name, fill code and start value, then the write
// code, then the read code. The raster has to be set, as both ways of filling a grid use it.
std::vector<GridOutput> ReadVariableGrids(RunContext& run, Calendar calendar,
                                          std::vector<std::string>* stored_names) {
  SectionReader section = run.control.Section("variable_grids", kConfigurationName);
  const int count = section.ReadInt(" number of variable grids ");
  // A table without room matters only if there is something to add.
  if (count > 0) run.grids.RequireFreeEntry("no free grid found in memory (an Position 500)\n");

  std::vector<std::pair<MemoryGrid*, int>> entries;  // with their write codes
  for (int number = 1; number <= count; ++number) {
    const std::optional<GridLine> line = ReadGridLine(section);
    const std::optional<float> default_value = section.Float();
    // The start value must be present even for a grid that is read from its file and ignores it.
    if (!line || !default_value) {
      section.ControlFileError(
          fmt::format("\nfile for vargrid {} or the identifier or the fillcode or the defaultvalue "
                      "(which is new in version 7.7) in ",
                      number));
    }
    section.RestOfLine();
    const int write_code = section.ReadInt("Writegrid for a variable grid ");
    // Any code but 1 fills the grid with the start value.
    const bool stored = section.ReadInt("Readgrid for a variable grid ") == 1;
    // A start value is what a stored grid would hold, and is bounded as that is.
    if (!stored && std::abs(*default_value) > kLargestInputValue) {
      Refuse(ExitCode::kControlFile,
             fmt::format("{}, section [variable_grids], grid {}", run.control.path(), line->name),
             fmt::format("the start value {:g}", *default_value),
             "a value of at most 1e10 in size");
    }

    MemoryGrid& entry = run.grids.RegisterGrid(line->name, line->file, Grid());
    entry.data =
        stored ? Read(run, entry.file, line->fill_holes, true) : run.raster.NewGrid(*default_value);
    entries.emplace_back(&entry, write_code);
    if (stored && stored_names != nullptr) stored_names->emplace_back(line->name);
  }

  // Only now, so that a "RelCellArea" among these grids weighs the files as it weighs the zones.
  GridOutputContext context = run.OutputContext(kConfigurationName);
  context.calendar = calendar;
  std::vector<GridOutput> outputs;
  for (const auto& [entry, write_code] : entries) outputs.emplace_back(context, *entry, write_code);
  return outputs;
}

// Cells without a zone between the first and the last column of a row count too. With a ceiling of
// 100, the values 3, 7 and 9999 give 7; if no value is within the ceiling, the result is -9999.
float GridMaximum(const Grid& grid, const Raster& raster, float ceiling) {
  float maximum = -9999;
  for (int row = 1; row <= raster.rows(); ++row) {
    const RowExtent extent = raster.extent(row);
    for (int column = extent.first; column <= extent.last; ++column) {
      // NaN fails this comparison and is passed over.
      if (grid[row][column] <= ceiling) maximum = std::max(maximum, grid[row][column]);
    }
  }
  return maximum;
}

}  // namespace zoravi
