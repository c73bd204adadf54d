/*
 * Reads station files: a header with the altitudes and coordinates of the stations, then a record
 * of values for each date. The constructor takes the header and leaves the reader behind it, so
 * FindStartDate has to run before the first Advance. Both fill the values from the current record,
 * one for each station in the order of the header. Files used together can be checked for having
 * the same stations.
 */
#include "meteo/inputs/station_file.h"

#include <fmt/ostream.h>

#include <algorithm>

namespace zoravi {
namespace {

/// The words of the next line behind its date and additional columns, each as the number that it
/// begins with.
std::vector<std::optional<double>> ReadHeaderLine(BlockFile& file, int additional_columns) {
  // The words point into the buffer of the file, so nothing may be read from it inside the loop. A
  // line that is missing gives no numbers.
  Scanner line(file.ReadLine().value_or(""));
  std::vector<std::optional<double>> numbers;
  // Counting from -4 passes over the four words of the date. With one additional column, the sixth
  // word is the first that is kept.
  for (int column = -4; const std::optional<std::string_view> word = line.Word(); ++column) {
    if (column >= additional_columns) numbers.push_back(Scanner(*word).Double());
  }
  return numbers;
}

Stations ReadStations(BlockFile& file, int additional_columns) {
  Stations stations;
  for (const std::optional<double> altitude : ReadHeaderLine(file, additional_columns)) {
    // The first word that is not a number ends the list of stations, and the rest of the line is
    // ignored.
    if (!altitude) break;
    stations.altitudes.push_back(*altitude);
  }
  const std::size_t count = stations.altitudes.size();
  stations.positions.resize(count);

  for (double Position::*axis : {&Position::x, &Position::y}) {
    const std::vector<std::optional<double>> numbers = ReadHeaderLine(file, additional_columns);
    // A number in the x line behind the last altitude shows that an altitude was unreadable or
    // left out. With altitudes "100 ? 300" the count is 1, and three x coordinates are then
    // refused. Further words that are no numbers do no harm.
    const bool altitude_is_lost = axis == &Position::x && numbers.size() > count && numbers[count];
    if (numbers.size() < count || altitude_is_lost) {
      Refuse(ExitCode::kMeteoFileUnreadable,
             fmt::format("{}, line {}", file.path(), axis == &Position::x ? 3 : 4),
             fmt::format("{} coordinates", numbers.size()),
             fmt::format("one for each of the {} altitudes in line 2", count));
    }
    // A coordinate word that does not begin with a number counts as 0.
    for (std::size_t k = 0; k < count; ++k) stations.positions[k].*axis = numbers[k].value_or(0);
  }
  return stations;
}

/// Fills `stations`, and gives the records behind the header.
RecordReader ReadStationHeader(const StationFileSettings& settings, std::string_view variable,
                               std::ostream& out, Stations& stations) {
  fmt::print(out, "reading station description for {} from {} ...", variable, settings.path);
  BlockFile file(settings.path, fmt::format("\nerror opening {}\n", settings.path));
  file.SkipLines(1);
  stations = ReadStations(file, settings.additional_columns);
  file.SkipLines(1);
  fmt::print(out, " ({}) Stationen \n", stations.size());
  return {std::move(file),
          {.skipped_columns = settings.additional_columns, .value_count = stations.size()}};
}

[[noreturn]] void FailOnOtherStations(std::string_view difference) {
  Fail(ExitCode::kStationFilesDiffer,
       "\n\n------- Error 73 in Interpolation input data ---------\n"
       "{} data has to be identical in both files for interpolation method 6\n"
       "------- Program terminated due to input data error ---------\n\n",
       difference);
}

// `station` counts from 0, whereas the message around this text counts from 1.
std::string DescribeStation(const StationFile& file, int station) {
  const Stations& stations = file.stations();
  return fmt::format("{}\nH: {:g},\tX: {:g}\tY: {:g}\n", file.records().path(),
                     stations.altitudes[station], stations.positions[station].x,
                     stations.positions[station].y);
}

}  // namespace

// ReadStationHeader fills stations_ while records_ is being initialized. stations_ must therefore
// be declared before records_, and values_ after both, as it takes its size from the stations.
StationFile::StationFile(const StationFileSettings& settings, DataBound bound,
                         std::string_view variable, std::ostream& out)
    : bound_(bound),
      records_(ReadStationHeader(settings, variable, out, stations_)),
      values_(stations_.size(), bound.missing()) {}

// The values of the start record alone keep their double precision.
void StationFile::FindStartDate(const ModelDate& start, std::string_view variable,
                                std::ostream& out) {
  AnnounceSearch(out, start, variable, records_.path());
  SeekStartDate(records_, start, out);
  // The record has as many values as the header has stations, so values_ has room for all of them.
  std::ranges::transform(records_.current().values, values_.begin(),
                         [&](double written) { return bound_.Screened(written); });
}

void StationFile::Advance() {
  records_.Advance();
  std::ranges::transform(records_.current().values, values_.begin(),
                         [&](double written) { return Stored(written); });
  const std::optional<double> first = FirstValidValue();
  // Gaps do not count: 3, gap, 3 is equal, and 3, gap, 4 is not. The comparison is exact. Without
  // any valid value the result is true.
  all_equal_ = std::ranges::all_of(
      values_, [&](double value) { return !bound_.IsValid(value) || value == first; });
}

std::optional<double> StationFile::FirstValidValue() const {
  for (const double value : values_) {
    if (bound_.IsValid(value)) return value;
  }
  return std::nullopt;
}

// Converts the values as Advance will, so the answer fits what the next step sees. It means
// something only while another record follows: at the end of the file the next slot still holds
// numbers of an earlier record.
bool StationFile::NextRecordHasValue() const {
  return std::ranges::any_of(records_.next().values,
                             [&](double written) { return bound_.IsValid(Stored(written)); });
}

void RequireSameStations(const StationFile& first, const StationFile& second) {
  const Stations& wanted = first.stations();
  const Stations& found = second.stations();
  // FailOnOtherStations does not return, so the loop below can index both lists by the size of
  // one.
  if (found.size() != wanted.size()) {
    FailOnOtherStations(
        fmt::format("meteorological station files {} \nand {} contain a different number of "
                    "stations \n({} and {}, resp.)\nthese",
                    second.records().path(), first.records().path(), found.size(), wanted.size()));
  }
  for (int k = 0; k < wanted.size(); ++k) {
    // Compares exactly, without a tolerance, and station by station: the same stations in another
    // order are refused.
    if (found.altitudes[k] != wanted.altitudes[k] || found.positions[k] != wanted.positions[k]) {
      FailOnOtherStations(
          fmt::format("Altitude and/or coordinates of station {} are different in\n"
                      "meteorological station files {}and\n{}These",
                      k + 1, DescribeStation(second, k), DescribeStation(first, k)));
    }
  }
}

}  // namespace zoravi
