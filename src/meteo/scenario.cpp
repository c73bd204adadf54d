#include "meteo/scenario.h"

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

Scenario::Scenario(RunContext& run, const InterpolatorSettings& settings, CellPositions cells)
    : run_(run), settings_(*settings.scenario), variable_(settings.name) {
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
  return ReadGrid(settings_.grid_files[month - 1], run_.raster, {.fill_holes = true}, variable_,
                  run_.out);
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
