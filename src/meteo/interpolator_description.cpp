/*
 * Composes the one-line title that tells how a variable was interpolated, from which files and
 * with which parameters. DescribeInterpolation picks the sentence by method; the wording, order
 * and spacing differ between methods, so a shared phrase is used only where it fits exactly.
 */
#include <fmt/format.h>

#include "meteo/interpolator_settings.h"

namespace zoravi {
namespace {

// A path of temp.dat with 2 columns gives "(temp.dat, add. col.: 2)".
std::string WithColumns(const StationFileSettings& file) {
  return fmt::format("({}, add. col.: {})", file.path, file.additional_columns);
}

}  // namespace

std::string DescribeInterpolation(const InterpolatorSettings& settings, std::string_view zone_file,
                                  std::string_view control_file) {
  using enum InterpolationMethod;
  const std::string& name = settings.name;
  // Taken for every method, even pure regression, so station_files must not be empty;
  // ReadInterpolatorSettings reads at least one entry.
  const StationFileSettings& stations = settings.station_files.front();
  const std::string origin = fmt::format("zones from {}, control file {}", zone_file, control_file);

  switch (settings.method) {
    // The numbers are padded to a fixed width: a weight of 2 appears as " 2.0" and a distance of
    // 20000 with three leading blanks.
    case kInverseDistance:
      return fmt::format(
          "{} interpolated with idw from {}, zones from {}, weighting = {:4.1f},  "
          "maxentf = {:8.0f}, control file {}, additional columns: {}",
          name, stations.path, zone_file, settings.idw_weight, settings.max_distance, control_file,
          stations.additional_columns);
    case kRegression:
      return fmt::format(
          "{} interpolated with regression from  {}, zones from {}, control file: {}", name,
          fmt::join(settings.regression_files, ", "), zone_file, control_file);
    case kInverseDistanceAndRegression:
      return fmt::format(
          "{} interpolated with idh+regression from {}, zones from {},weighting = {:4.1f}, "
          "fraction distance: = {:4.1f} max distance = {:8.0f}, control file {}, "
          "additional columns: {}",
          name, stations.path, zone_file, settings.idw_weight, settings.idw_fraction,
          settings.max_distance, control_file, stations.additional_columns);
    case kThiessen:
    case kBilinear:
      return fmt::format("{} interpolated with {} from {}, {}, additional columns: {}", name,
                         settings.method == kThiessen ? "Thiessen" : "bilinear interpolation",
                         stations.path, origin, stations.additional_columns);
    case kSpline:
      return fmt::format("{} interpolated with bicubic spline interpolation {}, {}", name,
                         WithColumns(stations), origin);
    // The gradients are named first although their file is the last in the list; the residuals
    // come from the first.
    case kBilinearWithGradients:
    case kSplineWithGradients:
      return fmt::format(
          "{} interpolated with {} interpolation of gradients {} and residuals {}, "
          "linearly combined, {}",
          name, settings.method == kSplineWithGradients ? "bicubic spline" : "bilinear",
          WithColumns(settings.station_files.back()), WithColumns(stations), origin);
    // Leaves the switch for the sentence below, where the first station entry names the list of
    // grids.
    case kListedGrids:
      break;
  }
  return fmt::format("{} read in from grids containing already interpolated data {} {}", name,
                     WithColumns(stations), origin);
}

}  // namespace zoravi
