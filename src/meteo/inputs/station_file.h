#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "meteo/inputs/record_reader.h"
#include "meteo/interpolator_settings.h"

namespace zoravi {

struct Stations {
  std::vector<double> altitudes;  // m
  std::vector<Position> positions;

  int size() const { return static_cast<int>(positions.size()); }
};

/// The time series of a variable at its stations. Five lines head the file: a title, the altitudes,
/// the x and the y coordinates, and the names.
class StationFile {
 public:
  /// Reads the header.
  StationFile(const StationFileSettings& settings, DataBound bound, std::string_view variable,
              std::ostream& out);

  void FindStartDate(const ModelDate& start, std::string_view variable, std::ostream& out);
  void Advance();

  const Stations& stations() const { return stations_; }
  const RecordReader& records() const { return records_; }

  /// Of the current record, by station.
  const std::vector<double>& values() const { return values_; }
  std::vector<double>& values() { return values_; }
  bool IsValid(int station) const { return bound_.IsValid(values_[station]); }
  std::optional<double> FirstValidValue() const;
  /// Whether the record held no two different valid values when it was read. Never so at the start.
  bool all_equal() const { return all_equal_; }
  bool NextRecordHasValue() const;

 private:
  double Stored(double written) const { return bound_.Screened(static_cast<float>(written)); }

  DataBound bound_;
  Stations stations_;
  RecordReader records_;
  std::vector<double> values_;
  bool all_equal_ = false;
};

/// Ends the run unless both files describe the same stations.
void RequireSameStations(const StationFile& first, const StationFile& second);

}  // namespace zoravi
