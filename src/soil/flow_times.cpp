/*
 * Delays surface runoff by moving it through flow-time zones, one zone per step. The constructor
 * turns the grid of seconds into zone numbers, lays the zones of all subbasins in one array and
 * logs their shares; without a grid, each subbasin gets a single zone. `starts_` marks where the
 * zones of a subbasin begin, and Advance uses it to add newly formed water to what comes from the
 * next zone up. The conversion overwrites the grid, so it must run only once.
 */
#include "soil/flow_times.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "framework/base/log.h"
#include "soil/subbasins.h"

namespace zoravi {
namespace {

// Far beyond any catchment; they keep a wrong grid from taking all memory and time.
constexpr int kLongestFlowTime = 100'000;  // steps
constexpr int kMostFlowTimeZones = 5'000'000;

constexpr std::string_view kNoGridWarning =
    "\n------------------------------------------------------------------------\n\n"
    "ACHTUNG! Es wurde kein Fliesszeitengrid fuer den Landoberflaechenabfluss\n"
    "einglesen. Es wird nun angenommen, dass aller Landoberflaechenabfluss\n"
    "sofort am Pegel wirksam wird (abgesehen von der Wirkung des Einzel-\n"
    "linearspeichers. Fliesszeitengrid kann mit Kartivo erzeugt werden, wobei\n"
    "die Fliesszeiten jeweils in Sekunden angegeben werden und hier in \n"
    "Intervalle umgerechnet werden\n\n"
    "------------------------------------------------------------------------\n\n";

void Log(std::string_view lines) {
  if (!TryAppendToLog(lines)) {
    Fail(ExitCode::kFlowTimeLogNotOpened, "logdatei laesst sich nicht oeffnen\n");
  }
}

/// Replaces seconds by the number of the zone, and gives the largest number of each subbasin.
std::vector<int> ConvertToZoneNumbers(MemoryGrid& times, const Raster& raster,
                                      const Zoning& subbasins, double step_minutes) {
  std::vector<int> zone_counts(subbasins.list.size());
  ForEachSubbasinCell(raster, subbasins, [&](Cell cell, int subbasin) {
    const float seconds = times.data[cell];
    // With steps of 60 minutes, 5400 s give ceil(1.5) = 2, and 0 s give zone 1. The number stays a
    // double until it has passed the limit, so a huge time cannot overflow an int.
    const double number = std::max(1.0, std::ceil(seconds / 60.0 / step_minutes));
    if (seconds < 0 || seconds == raster.nodata() || number > kLongestFlowTime) {
      Refuse(
          ExitCode::kBadFlowTimes, PlaceOf(times.file, cell), fmt::format("{}", seconds),
          fmt::format("a flow time from 0 to {:g} seconds", kLongestFlowTime * step_minutes * 60));
    }
    times.data[cell] = static_cast<float>(number);
    zone_counts[subbasin] = std::max(zone_counts[subbasin], static_cast<int>(number));
  });
  const int total = std::accumulate(zone_counts.begin(), zone_counts.end(), 0);
  if (total > kMostFlowTimeZones) {
    Refuse(ExitCode::kBadFlowTimes, times.file, fmt::format("{} flow-time zones", total),
           fmt::format("at most {} in all subbasins together", kMostFlowTimeZones));
  }
  return zone_counts;
}

}  // namespace

FlowTimes::FlowTimes(RunContext& run, const Zoning& subbasins, float step_minutes) {
  MemoryGrid* times = run.grids.FindEntry("flow_times");
  if (times == nullptr) run.out << kNoGridWarning;
  run.out << "looking for longest flow travel time\n";
  if (times == nullptr) {
    // With one zone each, the index of a zone equals that of its subbasin, so `subbasins.map` can
    // serve the sums directly.
    MakeZones(std::vector<int>(subbasins.list.size(), 1));
    for (FlowTimeZone& zone : zones_) zone.share = 1;
    Log("Fliesszeitverteilung wird nicht berechnet (kein FZT-Grid eingelesen)\n");
    sums_.emplace(subbasins.map);
    return;
  }
  MapZones(run, subbasins, *times, step_minutes);
  fmt::print(run.out, "{}\n", std::string(run.raster.rows(), '.'));
  DescribeZones(subbasins.list, times->file);
  // Comes last, because the sums are set up on the finished `map_`.
  sums_.emplace(map_);
}

void FlowTimes::MakeZones(const std::vector<int>& zone_counts) {
  // Counts of 3 and 2 give starts of 0, 3 and 5. The extra entry marks the end of the last
  // subbasin and is the size of `zones_`.
  starts_ = {0};
  for (const int count : zone_counts) starts_.push_back(starts_.back() + count);
  zones_.resize(starts_.back());
}

void FlowTimes::MapZones(RunContext& run, const Zoning& subbasins, MemoryGrid& times,
                         float step_minutes) {
  MakeZones(ConvertToZoneNumbers(times, run.raster, subbasins, step_minutes));
  const auto zone_of = [&](Cell cell) {
    // Zone numbers start from 1: with starts of 0, 3 and 5, zone 2 of the second subbasin has
    // index 3 + 2 - 1 = 4.
    return starts_[subbasins.map.ZoneOf(cell)] + static_cast<int>(times.data[cell]) - 1;
  };
  map_ = ZoneMap(run.raster, starts_.back(), zone_of, run.grids.FindGrid(kRelCellArea));
}

/// Each zone starts without water, as if its own cells and all above it had been giving none.
void FlowTimes::DescribeZones(const ZoneList& subbasins, const std::string& file) {
  std::string log = "Fliesszeitverteilung:\n";
  for (int subbasin = 0; subbasin < subbasins.size(); ++subbasin) {
    const int first = starts_[subbasin];
    const int count = starts_[subbasin + 1] - first;
    double weight = 0;
    // Runs from the farthest zone to the nearest: weights of 5, 3 and 2 accumulate to 10, 5 and 2.
    // After the loop `weight` is the total of the subbasin, which gives the shares 0.5, 0.3 and
    // 0.2 below.
    for (int index = first + count - 1; index >= first; --index) {
      weight += map_.weight(index);
      zones_[index].water = {.cell_count = weight, .weight = weight};
    }

    log += fmt::format("TG\t{:4}\t({:3}\tZonen):", subbasins[subbasin].code, count);
    // Must precede the division by `weight` below. The lines gathered so far go to the log before
    // the run fails.
    if (weight == 0) {
      Log(log + '\n');
      Fail(ExitCode::kBadFlowTimes, "Alle Zellen im Fliesszeitgrid {}, Gebiet {} sind NODATA!\n",
           file, subbasins[subbasin].code);
    }
    for (int index = first; index < first + count; ++index) {
      zones_[index].number = index - first + 1;
      zones_[index].share = map_.weight(index) / weight;
      log += fmt::format("\t{:5.3f}", zones_[index].share);
      if (zones_[first].share <= 0) {
        Log(log);
        Fail(ExitCode::kEmptyFirstFlowTimeZone,
             "Error in flow-travel-time grid: the first time zone of subbasin {} has no cells!\n",
             subbasin + 1);
      }
    }
    log += '\n';
  }
  Log(log);
}

void FlowTimes::Advance() {
  const std::span<const ZoneTotal> formed = sums_->Collect();
  for (std::size_t subbasin = 0; subbasin + 1 < starts_.size(); ++subbasin) {
    const int last = starts_[subbasin + 1] - 1;
    // Goes upward so that zone `index + 1` still holds the water of the previous step. What forms
    // in zone 3 thus reaches zone 1 two steps later; in the other direction it would pass all
    // zones in one step.
    for (int index = starts_[subbasin]; index <= last; ++index) {
      zones_[index].water = formed[index];
      if (index < last) zones_[index].water += zones_[index + 1].water;
    }
  }
}

}  // namespace zoravi
