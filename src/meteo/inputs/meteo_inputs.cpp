/*
 * Moves the files of a variable through the run one record at a time. The open functions place
 * their files on the start date; after that, ReadNextRecord advances them together, takes the date
 * from the leading file and ends the run if another file shows a different one. Once the end is
 * reached, further calls change nothing.
 */
#include "meteo/inputs/meteo_inputs.h"

namespace zoravi {

using enum Record::Kind;

void MeteoInputs::OpenStationFiles() {
  for (const StationFileSettings& file : settings_.station_files) {
    // The first file is compared with itself, which passes; a later one must match it before its
    // start date is sought.
    station_files.emplace_back(file, settings_.bound, settings_.name, run_.out);
    RequireSameStations(station_files.front(), station_files.back());
    station_files.back().FindStartDate(run_.time.start, settings_.name, run_.out);
  }
}

void MeteoInputs::OpenRegressionFiles() {
  for (const std::string& path : settings_.regression_files) {
    regression_files.emplace_back(path, run_.time.start, settings_.name, run_.out);
  }
}

void MeteoInputs::OpenGridList() {
  const StationFileSettings& list = settings_.station_files.front();
  AnnounceSearch(run_.out, run_.time.start, settings_.name, list.path);
  BlockFile file(list.path, fmt::format("\nerror opening file {}\n", list.path));
  // The record reader must begin behind the header, here five lines.
  file.SkipLines(5);
  grid_list.emplace(std::move(file), RecordFormat{.skipped_columns = list.additional_columns,
                                                  .has_file_name = true});
  SeekStartDate(*grid_list, run_.time.start, run_.out);
}

// A grid list goes before station files, and those before regression files. At least one file must
// be open, since front() needs an element.
const RecordReader& MeteoInputs::Leading() const {
  if (grid_list) return *grid_list;
  return station_files.empty() ? regression_files.front().records()
                               : station_files.front().records();
}

// The other files must keep pace with the leading one; where they end first, the dates of the next
// step disagree.
bool MeteoInputs::IsLastRecord() const {
  // A damaged record is no end: the step goes ahead, and Advance refuses the record.
  const Record::Kind next = Leading().next().kind;
  return next == kEndMark || next == kEndOfFile;
}

void MeteoInputs::ReadNextRecord() {
  // date_ still belongs to the record in use, so the end of the run is tested before any file
  // moves.
  ended_ = ended_ || run_.time.EndsRun(date_);
  if (ended_) return;
  if (IsLastRecord()) {
    ended_ = true;
    // At an end mark the date becomes that of the mark, with year, month and day 0; at a plain end
    // of file it stays on the last record.
    if (Leading().next().kind == kEndMark) date_ = Leading().next().date;
    return;
  }

  if (grid_list) grid_list->Advance();
  for (StationFile& file : station_files) file.Advance();
  for (RegressionFile& file : regression_files) file.Advance();
  // Both checks below compare with this date, so it has to be set first.
  date_ = Leading().current().date;

  CheckStationDates();
  for (const RegressionFile& file : regression_files) CheckRegressionDate(file.records());
}

void MeteoInputs::CheckStationDates() const {
  if (station_files.empty() || station_files.back().records().current().date == date_) return;
  std::string dates;
  for (const StationFile& file : station_files) {
    const ModelDate& date = file.records().current().date;
    dates += fmt::format("file {}: YYYY={}, MM={}, DD={}, HH={}\n", file.records().path(),
                         date.year, date.month, date.day, date.hour);
  }
  Fail(ExitCode::kStationFilesDiffer, "error reading date from stationfiles:\n{}", dates);
}

void MeteoInputs::CheckRegressionDate(const RecordReader& regression) const {
  const ModelDate& found = regression.current().date;
  if (found == date_) return;
  Fail(ExitCode::kMeteoDatesDiffer,
       "-----------------------------------------------------------------------------\n"
       "error in date column of {} for IDW*Regress \n\n"
       "Date from station/regress file {}:\n{}.{}.{} {} h\n\n"
       "but date from regres file {}:\n{}.{}.{} {} h\n\n"
       "-----------------------------------------------------------------------------\n",
       settings_.name, Leading().path(), date_.day, date_.month, date_.year, date_.hour,
       regression.path(), found.day, found.month, found.year, found.hour);
}

}  // namespace zoravi
