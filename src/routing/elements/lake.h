#pragma once

#include <string_view>
#include <vector>

#include "framework/process/run_context.h"
#include "routing/descriptions/description.h"
#include "routing/elements/level_volume_table.h"

namespace zoravi {

/// What the cells of a lake hold after the other modules have had their step, and what these
/// report for them. All in m³.
struct LakeSurvey {
  double volume = 0;
  double groundwater = 0;    // into the lake
  double evaporation = 0;    // what the land-use layers drew from the lake
  double precipitation = 0;  // what reached its surface, the infiltration excess included
};

/// The cells whose lake code is the number of a reservoir. Its water lies in their ponding storage,
/// where the other modules add the rain and take the evaporation.
class Lake {
 public:
  /// Checks the cells, and builds and writes the level-volume table.
  Lake(const ReservoirDescription& reservoir, int subbasin_code, RunContext& run);

  LakeSurvey Survey(double step_seconds) const;
  /// m³ below the level of the first wet cell; 0 without one.
  double VolumeFromPonding() const;
  /// Gives all cells the flat surface below which they hold `volume` m³.
  void SetPonding(double volume);

  /// m above sea level, as the table gives it.
  double Level(double volume) const { return table_.VolumeToLevel(volume); }
  /// m² of the cells under water.
  double WetArea(double volume) const;

 private:
  struct Grids {
    const Grid* codes;
    Grid* ponding;            // mm
    const Grid* max_ponding;  // mm
    const Grid* subbasins;
    const Grid* elevation;     // m above sea level, of the bed
    const Grid* evaporation;   // mm per step, that the land-use layers took from the lake
    const GridStack* seepage;  // m/s; null unless the baseflow is there too
    const Grid* baseflow;      // m/s
    const Grid* water;         // mm per step
    const Grid* excess;        // mm per step; null without the infiltration
  };
  struct LakeCell : Cell {
    float bed;   // m above sea level
    bool valid;  // else the other modules leave it alone
  };
  struct Box {
    Cell first;
    Cell last;
  };

  static Grids FindGrids(MemoryGridTable& table);
  Box CheckCells(const Raster& raster, int subbasin_code) const;
  void CheckSurface(Cell cell, float reference) const;
  void ListCells(const Raster& raster, const Box& box);
  void BuildTable(std::string_view place);
  double FullLevel(Cell cell) const;
  double GroundwaterRate(Cell cell) const;

  int number_;
  Grids grids_;
  double cell_area_;             // m²
  std::vector<LakeCell> cells_;  // in reading order
  std::vector<float> sorted_beds_;
  LevelVolumeTable table_;
};

}  // namespace zoravi
