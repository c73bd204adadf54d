/*
 * Turns the catchment's grids, weather and sections, all held in memory, into the input files of a
 * model run. The constructor fills them, the setters edit them in place, and nothing reaches the
 * disk before Write. Section lines keep their " # label" through every edit by Replace, so they
 * can be found again. ControlText adds the sections that follow from the others at the last
 * moment, which lets a test change grids freely until then.
 */
#include "support/catchment.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace zoravi::test {

Catchment::Catchment(const CatchmentOptions& options) {
  // The order matters: MakeGrids sets the cell size that places the stations, MakeSections
  // measures areas and the lake on the finished grids, and SetPeriod needs at least one date from
  // MakeWeather.
  MakeGrids(options);
  MakeWeather(options);
  MakeSections(options);
  SetPeriod(dates.front(), dates.back());
}

void Catchment::Replace(std::string& line, const std::string& value) {
  // Without a label find returns npos, and the whole line is replaced.
  line.replace(0, line.find(" # "), value);
}

int Catchment::LineOf(const std::string& section, std::string_view label) const {
  const Section& lines = sections.at(section);
  const std::string ending = fmt::format(" # {}", label);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // The label must be complete, so "etp" does not find "# etp file". Of several equal labels,
    // such as "read state" in [variable_grids], the first wins.
    if (lines[index].ends_with(ending)) return static_cast<int>(index) + 1;
  }
  throw std::invalid_argument(fmt::format("[{}] has no line \"{}\"", section, label));
}

void Catchment::SetWeather(const std::string& variable, float value) {
  weather[variable].assign(dates.size(), std::vector<float>(stations.size(), value));
  if (variable != "temperature") return;
  // The zeros behind each `value` stand where MakeWeather puts -0.006 per metre, so the
  // temperature no longer falls with altitude and agrees with the stations.
  regression.assign(dates.size(), {value, 0, 1200, value, 0, 2400, value, 0, kNodata, 0, 0});
}

void Catchment::SetPeriod(const ModelDate& first, const ModelDate& last) {
  Section& lines = sections["model_time"] = {};
  for (const ModelDate& date : {first, last}) {
    for (const int part : {date.hour, date.day, date.month, date.year}) {
      lines.push_back(std::to_string(part));
    }
  }
}

void Catchment::StartFromStoredState() {
  for (auto& [name, lines] : sections) {
    for (std::string& line : lines) {
      if (line.ends_with(" # read state")) Replace(line, "1");
    }
  }
}

void Catchment::Observe(const std::vector<float>& discharge) {
  observed = discharge;
  // The value spans two lines of the file but stays one entry, so the numbers of later lines do
  // not shift.
  Set("routing_model", "gauges", fmt::format("1\n{} 1", kOutlet));
}

Rows Catchment::UniformGrid(float value) const {
  Rows grid = grids.at("zones");
  for (auto& row : grid) {
    for (float& cell : row) cell = cell == kNodata ? kNodata : value;
  }
  return grid;
}

double Catchment::Area(const std::vector<int>& codes) const {
  double cells = 0;
  for (const auto& row : grids.at("zones")) {
    for (const int code : codes) cells += std::count(row.begin(), row.end(), code);
  }
  // With the default 20 columns a cell is 1000 m wide and counts as 1 km².
  return cells * cell_size * cell_size / 1e6;
}

std::string Catchment::DatedTable(const Rows& records) const {
  std::string text;
  for (std::size_t step = 0; step < records.size(); ++step) {
    const ModelDate& date = dates.at(step);
    text += fmt::format("{} {} {} {} {}\n", date.year, date.month, date.day, date.hour,
                        fmt::join(records[step], " "));
  }
  return text;
}

std::string Catchment::StationFile(const std::string& variable) const {
  std::string text = variable + "\n";
  for (const auto field : {&Station::altitude, &Station::x, &Station::y}) {
    text += "YY MM DD HH";
    for (const Station& station : stations) text += fmt::format(" {}", station.*field);
    text += "\n";
  }
  return text + "YY MM DD HH stations\n" + DatedTable(weather.at(variable));
}

std::string Catchment::ControlText() const {
  Section standard = {"", "in/zones.asc zonegrid_soilmodel 0"};
  // A grid of this name replaces the default taken from the zones; keeping both would list it
  // twice.
  if (grids.contains("zonegrid_soilmodel")) standard.pop_back();
  for (const auto& [name, grid] : grids) {
    if (name == "zones" || name == "elevation") continue;
    standard.push_back(fmt::format("in/{0}.asc {0} 0", name));
  }
  standard.front() = std::to_string(standard.size() - 1);

  std::map<std::string, Section> all = sections;
  // emplace leaves an existing section alone, so one that a test has added wins.
  all.emplace("standard_grids", standard);
  if (all.contains("meteo_names")) {
    all.emplace("meteo_data_count", Section{std::to_string(all["meteo_names"].size())});
  }

  std::string text;
  for (const auto& [name, lines] : all) {
    text += fmt::format("[{}]\n{}\n\n", name, fmt::join(lines, "\n"));
  }
  return text;
}

void Catchment::Write(const std::string& control_file) const {
  for (const auto& [name, grid] : grids) {
    WriteText("in/" + name + ".asc", AsciiGrid(grid, cell_size));
  }
  for (const auto& [name, records] : weather) WriteText("in/" + name + ".txt", StationFile(name));
  WriteText("in/regression.txt", "jr mo day hour coefficients\n" + DatedTable(regression));
  if (!observed.empty()) {
    Rows records;
    for (const float discharge : observed) records.push_back({discharge});
    WriteText("in/observed.txt", "discharge in mm\n" + DatedTable(records));
  }
  WriteText(control_file, ControlText());
  // An existing directory is no error and keeps its content, so a second Write leaves the stored
  // state of an earlier run in place.
  std::filesystem::create_directory("out");
}

}  // namespace zoravi::test
