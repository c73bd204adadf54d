#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "framework/input/control_file.h"
#include "framework/output/output_settings.h"
#include "meteo/data_bound.h"
#include "meteo/position.h"

namespace zoravi {

enum class InterpolationMethod {
  kInverseDistance = 1,
  kRegression = 2,
  kInverseDistanceAndRegression = 3,
  kThiessen = 4,
  kBilinear = 5,
  kBilinearWithGradients = 6,
  kSpline = 7,
  kSplineWithGradients = 8,
  kListedGrids = 9,
};

/// A station file, or the list of grids that takes its place.
struct StationFileSettings {
  std::string path;
  int additional_columns = 0;  // between the date and the values
};

/// An ellipse along whose main axis stations count as nearer.
struct Anisotropy {
  float slope = 0;  // degrees from the x axis to the main axis
  float ratio = 1;  // of the short to the long axis
};

/// Brings an interpolated value to the model's unit and into its plausible range.
struct ValueAdjustment {
  float scaling_factor = 1;
  float lower_limit = 0;
  float lower_replacement = 0;
  float upper_limit = 0;
  float upper_replacement = 0;

  float Apply(float value) const {
    const float scaled = value * scaling_factor;
    const float capped = scaled > upper_limit ? upper_replacement : scaled;
    return scaled < lower_limit ? lower_replacement : capped;
  }
};

/// The change of the climate around a place.
struct ScenarioRow {
  Position position;
  std::array<float, 12> monthly{};  // at the middle of January to December
};

struct ScenarioSettings {
  bool additive = false;                  // else the change is a factor
  std::vector<ScenarioRow> table{};       // used without grids
  std::vector<std::string> grid_files{};  // twelve or none
};

struct InterpolatorSettings {
  std::string name;  // of the variable, its section and its grid
  InterpolationMethod method = InterpolationMethod::kInverseDistance;
  /// The second one, where there are two, holds the gradients per metre of elevation.
  std::vector<StationFileSettings> station_files;
  std::vector<std::string> regression_files;  // by region
  ResultSettings result;
  DataBound bound;
  float idw_weight = 2;    // the power of the distance
  float idw_fraction = 0;  // its share in the blend with a regression
  float max_distance = 0;  // m
  Anisotropy anisotropy;
  ValueAdjustment adjustment;
  std::optional<ScenarioSettings> scenario;

  bool UsesStations() const;
  bool UsesRegression() const;
  bool UsesGradients() const;
  /// Whether the stations are expected in rows and columns.
  bool UsesMesh() const;
};

/// The owner of `section` is the variable.
InterpolatorSettings ReadInterpolatorSettings(SectionReader& section, int region_count);

/// The title of the statistics file.
std::string DescribeInterpolation(const InterpolatorSettings& settings, std::string_view zone_file,
                                  std::string_view control_file);

}  // namespace zoravi
