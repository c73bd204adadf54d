/*
 * Exchanges grids and zone statistics with another program through files. Names are first bound to
 * the model's own grids and channels, and the later calls work through those bindings. Between
 * exchanges the outputs are summed up; an exchange adds its own step, writes the files and starts
 * the count of steps again. A step therefore takes either the accumulating call or the writing
 * call, since both would count it twice.
 */
#include "config/coupling/coupling_exchange.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "config/run_sections.h"
#include "framework/base/files.h"
#include "framework/base/paths.h"
#include "framework/base/signals.h"
#include "framework/grid/grid_reader.h"
#include "framework/grid/grid_writer.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

constexpr std::string_view kErrorLookingFor =
    "\n-----------------error------------\nerror looking for ";
constexpr std::string_view kErrorDeleting = "Fehler beim L\xF6schen";  // in ISO 8859-1

/// `use` says what is done with which file.
Grid& BindGrid(MemoryGridTable& grids, std::string_view name, std::string_view use) {
  if (Grid* grid = grids.FindGrid(name)) return *grid;
  Fail(ExitCode::kUnknownCouplingName,
       "{}internal grid to {} with internal name \"{}\"\n"
       "possible reason: internal name of the grid is wrong (case sensitive!)\n",
       kErrorLookingFor, use, name);
}

const StatisticChannel& BindChannel(std::span<const StatisticChannel* const> channels,
                                    std::string_view name) {
  // Blanks become underscores before the comparison, and a part of the name is enough: "evapo"
  // finds "real evaporation". The first channel that matches is taken, so the order of the
  // channels decides when a name fits several.
  for (const StatisticChannel* channel : channels) {
    std::string joined = channel->name;
    std::replace(joined.begin(), joined.end(), ' ', '_');
    if (Contains(joined, name)) return *channel;
  }
  Fail(ExitCode::kUnknownCouplingName,
       "{}zozanl statistic with internal name \"{}\"\n"
       "possible reason: name of the statistic entity is wrong (case sensitive!)\n",
       kErrorLookingFor, name);
}

void DisposeOf(const CouplingInput& input, const ModelDate& date) {
  // Code 1 keeps the file under a new name, 0 deletes it, and other codes leave it in place. On 5
  // March 2001 at hour 6, "rain.grd" becomes "rain.grd_2001_03_05_06_" followed by the processor
  // time used so far, which helps to tell apart files of the same hour.
  if (input.rename_code == 1) {
    const std::string kept = fmt::format("{}_{:04}_{:02}_{:02}_{:02}_{}", input.file, date.year,
                                         date.month, date.day, date.hour, std::clock());
    if (std::rename(input.file.c_str(), kept.c_str()) != 0) {
      Fail(ExitCode::kExternalGridNotRemoved,
           "Fehler beim Umbenennen von externem Grid {} nach {}\n", input.file, kept);
    }
  } else if (input.rename_code == 0 && std::remove(input.file.c_str()) != 0) {
    Fail(ExitCode::kExternalGridNotRemoved, "{} von externem Grid {}\n", kErrorDeleting,
         input.file);
  }
}

/// The file of a grid, and those that keep its running sum at the ends of periods.
std::vector<std::string> FilesDue(const CouplingOutput& output, const ModelDate& date,
                                  PeriodEnds ends) {
  std::vector<std::string> files = {output.file};
  const auto add = [&](std::string_view period) {
    files.push_back(fmt::format("{}SumTotal_EndOf_{}_{}", DirectoryPart(output.file), period,
                                NamePart(output.file)));
  };
  // The letters after "SumTotal_" choose the periods. With "SumTotal_DMY", a step that ends day,
  // month and year gives four files: the plain one and one for each period. With "SumTotal_M" the
  // same step gives two.
  const std::string& code = output.write_code;
  if (ends.day && code.starts_with("SumTotal_D")) {
    add(fmt::format("Day_{:04}_{:02}_{:02}", date.year, date.month, date.day));
  }
  if (ends.month && (code.starts_with("SumTotal_M") || code.starts_with("SumTotal_DM"))) {
    add(fmt::format("Month_{:04}_{:02}", date.year, date.month));
  }
  if (ends.year && (code == "SumTotal_Y" || code == "SumTotal_MY" || code == "SumTotal_DMY")) {
    add(fmt::format("Year_{:04}", date.year));
  }
  return files;
}

std::string StatisticHeader(std::string_view name, int zone_count) {
  constexpr std::size_t kLongestName = 100;
  // A name of exactly 100 characters stays whole; a longer one is cut to its first 100 and marked
  // with dots.
  if (name.size() <= kLongestName) return fmt::format("{}; {} zones\n", name, zone_count);
  return fmt::format("{}...; {} Gebiete\n", name.substr(0, kLongestName), zone_count);
}

}  // namespace

// Call once, before the other methods: a second call would append every binding again. The
// bindings point into the settings, the grid table and the channels, which must stay in place as
// long as they are used.
void CouplingExchange::BindCouplingNames(std::span<const StatisticChannel* const> channels) {
  for (const CouplingInput& input : settings_.read_grids) {
    // Stored in the order of the settings, because the fetch pairs both lists by index.
    read_grids_.push_back(&BindGrid(run_.grids, input.name, "read from " + input.file + ","));
  }
  for (const CouplingOutput& output : settings_.write_grids) {
    Grid& grid = BindGrid(run_.grids, output.name, "write to " + output.file);
    // Only an output that accumulates gets a grid for its sum; the others are written straight
    // from the model's grid.
    write_grids_.push_back({&output, &grid, output.Accumulates() ? run_.raster.NewGrid() : Grid()});
  }
  for (const CouplingOutput& output : settings_.write_statistics) {
    const StatisticChannel& channel = BindChannel(channels, output.name);
    // Sized for every output, even without accumulation, because writing takes the number of zones
    // from it.
    statistics_.push_back({&output, &channel, std::vector<double>(channel.values.size())});
  }
}

void CouplingExchange::FetchExternalGrids(const ModelDate& date) {
  for (std::size_t index = 0; index < read_grids_.size(); ++index) {
    Fetch(settings_.read_grids[index], *read_grids_[index]);
    DisposeOf(settings_.read_grids[index], date);
  }
  // Removed last, when every grid has been read and its file dealt with. If one of them fails, the
  // semaphore file stays.
  if (std::remove(settings_.semaphore_file.c_str()) != 0) {
    Fail(ExitCode::kSemaphoreNotRemoved, "{} der Semaphor-Datei {}\n", kErrorDeleting,
         settings_.semaphore_file);
  }
}

void CouplingExchange::Fetch(const CouplingInput& input, Grid& grid) const {
  try {
    const Grid fetched = ReadGrid(input.file, run_.raster, {.fill_holes = input.fill_code == 1},
                                  kConfigurationName, run_.out);
    // Copied into the existing grid, which other objects may hold by address. A failed read throws
    // before this line and leaves the old values whole.
    ForEachCellInOrder(run_.raster, [&](Cell cell) { grid[cell] = fetched[cell]; });
  } catch (const ModelError& error) {
    Fail(ExitCode::kExternalGridUnreadable, "{}Fehler beim Einlesen von externem Grid {}\n",
         error.what(), input.file);
  }
  InstallSigIntHandler();
}

void CouplingExchange::AccumulateCouplingOutputs() { AddStep(false); }

void CouplingExchange::WriteCouplingOutputs(const ModelDate& date, PeriodEnds ends) {
  AddStep(true);
  for (BoundGrid& bound : write_grids_) Write(bound, date, ends);
  for (BoundStatistic& bound : statistics_) Write(bound);
  // Reset only after all outputs are written, since the means divide by it.
  step_count_ = 0;
}

void CouplingExchange::AddStep(bool exchange) {
  for (BoundGrid& bound : write_grids_) {
    const CouplingOutput& output = *bound.output;
    // Between exchanges only the grids that add every step are summed; at an exchange every
    // accumulating grid is. The statistics below make no such difference.
    if (!(exchange ? output.Accumulates() : output.GridAddsEveryStep())) continue;
    ForEachValidCell(run_.raster, [&](Cell cell) { bound.sum[cell] += (*bound.grid)[cell]; });
  }
  for (BoundStatistic& bound : statistics_) {
    if (!bound.output->Accumulates()) continue;
    for (std::size_t zone = 0; zone < bound.sums.size(); ++zone) {
      bound.sums[zone] += bound.channel->values[zone];
    }
  }
  ++step_count_;
}

void CouplingExchange::Write(BoundGrid& bound, const ModelDate& date, PeriodEnds ends) const {
  const CouplingOutput& output = *bound.output;
  if (output.IsMean()) {
    // At least 1, because the exchange has just added its own step. Values of 2, 4 and 6 over
    // three steps give 12 / 3 = 4.
    const auto steps = static_cast<float>(step_count_);
    ForEachValidCell(run_.raster, [&](Cell cell) { bound.sum[cell] /= steps; });
  }
  for (const std::string& file : FilesDue(output, date, ends)) {
    WriteGrid(file, output.Accumulates() ? bound.sum : *bound.grid, run_.raster,
              run_.supplied_cell_weights, DateHourText(date));
  }
  // A total runs on through later exchanges, while other sums start again from a new grid.
  if (output.Accumulates() && !output.IsTotal()) bound.sum = run_.raster.NewGrid();
}

void CouplingExchange::Write(BoundStatistic& bound) const {
  const CouplingOutput& output = *bound.output;
  const StatisticChannel& channel = *bound.channel;
  std::string text = StatisticHeader(channel.name, run_.zones.list.size());
  for (std::size_t zone = 0; zone < bound.sums.size(); ++zone) {
    const double sum = output.Accumulates() ? bound.sums[zone] : channel.values[zone];
    // The mean is worked out for the text only, and the stored sum is not divided.
    text += fmt::format("{}\t{:g}\n", channel.zone_codes[zone],
                        output.IsMean() ? sum / step_count_ : sum);
    if (!output.IsTotal()) bound.sums[zone] = 0;
  }
  // Each exchange replaces the file, so it holds one header and one line per zone.
  WriteStatisticFile(output.file, text, WriteMode::kReplace);
}

}  // namespace zoravi
