#pragma once

#include <span>
#include <vector>

namespace zoravi {

/// The levels at which the volume of a lake is tabulated, descending: every centimetre for the
/// first 4 m below `top`, every 2 cm for the next 10 m, then every 5 cm, to just above `bed`.
std::vector<double> TableLevels(double top, double bed);

/// How the volume of a lake depends on its level. It is linear between the rows, and beyond the
/// first and the last one.
struct LevelVolumeTable {
  std::vector<double> levels;   // m above sea level, descending; at least two
  std::vector<double> volumes;  // m³ below each level

  double VolumeToLevel(double volume) const;
  double LevelToVolume(double level) const;
};

/// m³ below each of the descending `levels`, over cells of `cell_area` m² whose `beds` (m above sea
/// level) are given in ascending order.
std::vector<double> VolumesBelow(std::span<const double> levels, std::span<const float> beds,
                                 double cell_area);

/// The level (m above sea level) at which cells of `cell_area` m² with the ascending `beds` hold
/// `volume` m³, 0 or more. Where a bed lies between two rows of the table, the table's level would
/// give the cells more or less water than the volume.
double LevelHolding(double volume, std::span<const float> beds, double cell_area);
/// m³ that such cells hold below `level`.
double VolumeBelow(double level, std::span<const float> beds, double cell_area);

/// Writes W_V_Table_<lake>.dat into the working directory.
void WriteLevelVolumeTable(const LevelVolumeTable& table, int lake);

}  // namespace zoravi
