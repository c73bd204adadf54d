/*
 * Turns the table positions in the grid "soil_types" into up to three grids of soil values, and
 * does nothing without that grid. One shared lambda does the work for each: it fills the valid
 * cells of a new grid and writes it, and the calls differ in names, error text and the function
 * that gives a cell's value.
 */
#include "config/grids/soil_parameter_grids.h"

#include "config/grids/derived_grids.h"
#include "framework/grid/walk.h"

namespace zoravi {

void CreateSoilParameterGrids(RunContext& run, const ParameterTable<SoilTableEntry>& soils) {
  const MemoryGrid* const types = run.grids.FindEntry("soil_types");
  if (types == nullptr) return;

  const auto derive = [&](std::string_view name, std::string_view suffix,
                          std::string_view table_full, auto value_of) {
    // Comes before the request for a free entry, so a full table does not matter to a grid that is
    // already there.
    if (run.grids.FindGrid(name) != nullptr) return;
    run.grids.RequireFreeEntry(table_full);
    MemoryGrid& grid = AddDerivedGrid(run, name, *types, suffix);
    ForEachValidCell(run.raster, [&](Cell cell) {
      grid.data[cell] = value_of(soils.AtPosition(types->data[cell]), cell);
    });
    WriteDerivedGrid(run, grid);
  };
  constexpr std::string_view kTableFull = "no free grid found in memeory (at position 500)\n";

  if (const Grid* root_depth = run.grids.FindGrid("root_depth1")) {  // m; none without land use
    derive("available_soil_moisture", ".$fk", "no free grid found in memory (at position 500\n",
           [&](const SoilTableEntry& soil, Cell cell) {
             // A root depth of 0.5 m and 30 per cent give 0.5 * 30 * 10 = 150 mm.
             return (*root_depth)[cell] * soil.f_cap * 10;  // m times per cent, in mm
           });
  }
  derive("hydraulic_conductivity", ".$k", kTableFull,
         [](const SoilTableEntry& soil, Cell) { return soil.ksat_sarvik; });
  derive("fillable_porosity", ".$na", kTableFull,
         // From per cent to a share of the volume.
         [](const SoilTableEntry& soil, Cell) { return static_cast<float>(soil.m_sb * 0.01); });
}

}  // namespace zoravi
