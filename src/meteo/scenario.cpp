#include "meteo/scenario.h"

#include <cmath>
#include <string_view>

#include "framework/base/numbers.h"
#include "framework/base/signals.h"
#include "framework/grid/grid_reader.h"
#include "framework/grid/walk.h"

namespace zoravi {

float ValueOfDay(const std::array<float, 12>& monthly, const ModelDate& date) {
  const auto day = static_cast<float>(date.day);
  const float own = monthly[date.month - 1];
  if (date.day <= 15) {
    const int previous = date.month == 1 ? 12 : date.month - 1;
    const auto length = static_cast<float>(Calendar().DaysInMonth(previous));
    return (length - 16 + day) / length * own + (16 - day) / length * monthly[previous - 1];
  }
  const auto length = static_cast<float>(Calendar().DaysInMonth(date.month));
  return (day - 15) / length * monthly[date.month % 12] + (length - day + 15) / length * own;
}

namespace {

constexpr std::string_view kSunshine = "sunshine_duration";

/// A relative sunshine duration lies between 0 and 1; a greater change takes every value of the
/// variable out of that range, where the radiation it gives exceeds that of a clear sky and, some
/// steps further, is no number.
bool ChangesSunshineBeyondItsRange(std::string_view variable, bool additive, float change) {
  return variable == kSunshine && additive && std::abs(change) > 1;
}

}  // namespace

Scenario::Scenario(RunContext& run, const InterpolatorSettings& settings, CellPositions cells)
    : run_(run), settings_(*settings.scenario), variable_(settings.name) {
  for (std::size_t row = 0; row < settings_.table.size(); ++row) {
    for (std::size_t month = 0; month < 12; ++month) {
      const float change = settings_.table[row].monthly[month];
      if (!ChangesSunshineBeyondItsRange(variable_, settings_.additive, change)) continue;
      Refuse(
          ExitCode::kBadScenarioTable,
          fmt::format("{}, section [{}], scenario row {}", run.control.path(), variable_, row + 1),
          fmt::format("{:g} for month {}", change, month + 1),
          "a change of the relative sunshine duration of at most 1 in size");
    }
  }
  if (settings_.grid_files.empty()) {
    changes_.resize(settings_.table.size() + 1);
    const auto nearest = [&](Cell cell) { return NearestRow(cells[cell]); };
    nearest_rows_ = ZoneMap(run.raster, static_cast<int>(changes_.size()), nearest, nullptr);
  } else {
    Grid grid = ReadScalingGrid(run.time.start.month);
    scaling_grid_ = &run.grids.RegisterGrid("scalinggrid_" + variable_,
                                            settings_.grid_files[month_ - 1], std::move(grid));
  }
}

Grid Scenario::ReadScalingGrid(int month) {
  month_ = month;
  const std::string& file = settings_.grid_files[month - 1];
  Grid grid = ReadGrid(file, run_.raster, {.fill_holes = true}, variable_, run_.out);
  // What lies below the no-data value is no change, yet would be taken for one; a change beyond
  // the bound of every stored value gives weather that no module can work with.
  ForEachValidCellInOrder(run_.raster, [&](Cell cell) {
    const float change = grid[cell];
    if (change >= run_.raster.nodata() && std::abs(change) <= kLargestInputValue &&
        !ChangesSunshineBeyondItsRange(variable_, settings_.additive, change)) {
      return;
    }
    Refuse(ExitCode::kGridUnreadable, PlaceOf(file, cell), fmt::format("{:g}", change),
           variable_ == kSunshine && settings_.additive
               ? "a change of the relative sunshine duration of at most 1 in size"
               : fmt::format("a change above the no-data value {:g} and at most 1e10 in size",
                             run_.raster.nodata()));
  });
  return grid;
}

void Scenario::BeginStep(const ModelDate& date) {
  for (int row = 0; row < std::ssize(changes_); ++row) changes_[row] = ChangeOfRow(row, date);
  if (scaling_grid_ != nullptr && date.month != month_) {
    scaling_grid_->data = ReadScalingGrid(date.month);
    scaling_grid_->file = settings_.grid_files[month_ - 1];
    InstallSigIntHandler();
  }
}

void Scenario::ApplyToRow(int row, float* values) const {
  if (scaling_grid_ != nullptr) {
    ForEachValidCell(run_.raster, row, [&](Cell cell) {
      values[cell.column] = Changed(values[cell.column], scaling_grid_->data[cell]);
    });
    return;
  }
  for (const ZoneSpan& span : nearest_rows_.spans(row)) {
    const float change = changes_[span.zone];
    for (int column = span.first; column <= span.last; ++column) {
      values[column] = Changed(values[column], change);
    }
  }
}

float Scenario::ApplyAt(const Locality& locality, const ModelDate& date, float value) const {
  if (scaling_grid_ == nullptr) {
    return Changed(value, ChangeOfRow(NearestRow({locality.x, locality.y}), date));
  }
  // Outside the catchment a grid need not have a value.
  const float change = scaling_grid_->data[locality.cell];
  return change == run_.raster.nodata() ? value : Changed(value, change);
}

/// Of equally near rows the last wins; the number of rows when there is none.
int Scenario::NearestRow(Position position) const {
  const int count = static_cast<int>(settings_.table.size());
  int nearest = count;
  float least = 1e15F;  // m²
  for (int row = 0; row < count; ++row) {
    const auto squared =
        static_cast<float>(SquaredDistance(settings_.table[row].position, position));
    if (squared <= least) {
      nearest = row;
      least = squared;
    }
  }
  return nearest;
}

float Scenario::ChangeOfRow(int row, const ModelDate& date) const {
  return row < std::ssize(settings_.table) ? ValueOfDay(settings_.table[row].monthly, date) : 0;
}

}  // namespace zoravi
