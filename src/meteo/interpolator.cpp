/*
 * Fills the grid of one weather variable step by step from station files, regressions or listed
 * grids. Construction reads the control section, opens the inputs the method needs and only then
 * builds the method. In a step, BeginStep settles whether one value serves the whole raster,
 * InterpolateRow fills, adjusts and sums a row, and EndStep records the result. NaN marks a cell
 * without a new value; it is filled from previous_, which an earlier step leaves when it foresees
 * a gap.
 */
#include "meteo/interpolator.h"

#include <algorithm>
#include <cmath>

#include "framework/base/numbers.h"
#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

Terrain FindTerrain(RunContext& run, std::string_view user) {
  if (run.grids.FindGrid(kRelCellArea) == nullptr) {
    Fail(ExitCode::kCellAreaGridMissing,
         "\n{0:-<59}\nZoravi no longer works without a RelCellArea-Grid.\n"
         "If this message appears, then something is wrong with the code,\n"
         "so please contact the author.\n{0:-<59}\n\n",
         "");
  }
  return {{&run.grids.RequireGrid("CoordX", user), &run.grids.RequireGrid("CoordY", user)},
          run.grids.RequireGrid(kElevationModel, user)};
}

/// The modules would find a grid read at set-up under the variable's name, which the weather of the
/// steps never changes, and not the interpolated one.
void RefuseTakenName(RunContext& run, const std::string& name) {
  const MemoryGrid* taken = run.grids.FindEntry(name);
  if (taken == nullptr) return;
  Refuse(ExitCode::kControlFile, run.control.path(),
         fmt::format("the grid {} under the name {}", taken->file, name),
         fmt::format("another name, since the interpolation of {} makes that grid", name));
}

InterpolatorSettings ReadControlSection(RunContext& run, const std::string& name,
                                        const RegressionRegions& regions) {
  RefuseTakenName(run, name);
  SectionReader section = run.control.Section(name, name);
  // One regression file name is read even without regions: 0 centres still count as 1.
  return ReadInterpolatorSettings(section, std::max(1, static_cast<int>(regions.centres.size())));
}

ResultDescription DescribeResult(const RunContext& run, const InterpolatorSettings& settings) {
  return {.name = settings.name,
          .settings = settings.result,
          .heading = {.title = DescribeInterpolation(settings, run.raster.zone_file(),
                                                     run.control.path()),
                      .decimals = 3},
          .start = run.raster.NewGrid(run.raster.nodata())};
}

/// Tells whether a cell has no new value; such a cell stays as it is.
ZORAVI_VECTORISED bool AdjustSpan(ValueAdjustment adjustment, RowExtent span, float* values) {
  // The flag is gathered over the whole span instead of returning at the first gap, so the loop
  // has no early exit and can be vectorised. NaN passes through Apply unchanged, because both
  // limit comparisons are false for it.
  int gaps = 0;
  for (int column = span.first; column <= span.last; ++column) {
    values[column] = adjustment.Apply(values[column]);
    gaps |= std::isnan(values[column]);
  }
  return gaps != 0;
}

// Rows count from 1 at the northern edge, columns from 1 at the western. With 10 rows of 100 m and
// yll = 0, y = 950 gives 10 - 9 = row 1 and y = 50 gives row 10. Clamping takes places outside the
// raster to the edge cell.
Cell NearestCell(const GridMeasures& measures, float x, float y) {
  const int row = measures.nrows - TruncateToInt((y - measures.yll) / measures.cellsize);
  const int column = TruncateToInt((x - measures.xll) / measures.cellsize) + 1;
  return {std::clamp(row, 1, measures.nrows), std::clamp(column, 1, measures.ncols)};
}

}  // namespace

Interpolator::Interpolator(RunContext& run, const std::string& name,
                           const RegressionRegions& regions, SharedStationWeights& shared_weights)
    : run_(run),
      terrain_(FindTerrain(run, name)),
      settings_(ReadControlSection(run, name, regions)),
      result_(run, name, DescribeResult(run, settings_)),
      inputs_(run, settings_),
      previous_(run.raster.rows(), run.raster.columns()) {
  if (settings_.scenario) scenario_.emplace(run, settings_, terrain_.positions);
  // Must precede MakeMethod: BilinearMethod, for one, goes through the stations of the frame and
  // the station files in its constructor.
  OpenInputs();
  method_ = MakeMethod({run, settings_, inputs_, terrain_, frame_, regions, shared_weights});
}

void Interpolator::OpenInputs() {
  if (settings_.UsesStations()) {
    inputs_.OpenStationFiles();
    frame_ = BuildStationFrame(run_, settings_, inputs_.station_files.front().stations().positions,
                               terrain_.positions);
  }
  if (settings_.UsesRegression()) inputs_.OpenRegressionFiles();
  if (settings_.method == InterpolationMethod::kListedGrids) inputs_.OpenGridList();
}

void Interpolator::ReportProgress() const {
  run_.ReportProgress(settings_.name, inputs_.date(), scenario_ ? "using scenarios!" : "");
}

bool Interpolator::MayPrintWhenBeginning() const {
  return scenario_ || settings_.method == InterpolationMethod::kListedGrids;
}

void Interpolator::BeginStep() {
  if (scenario_) scenario_->BeginStep(inputs_.date());
  uniform_ = UniformValue();
  leave_copy_ = NextStepMayKeepValues();
  // A uniform step leaves the method out altogether; EndStep tests the same flag, so the two calls
  // stay paired.
  if (!uniform_) method_->BeginStep();
}

void Interpolator::InterpolateRow(int row) {
  if (uniform_) {
    ForEachValidCell(run_.raster, row, [&](Cell cell) { result_[cell] = *uniform_; });
  } else {
    method_->InterpolateRow(row, result_[row]);
  }
  FinishRow(row);
  // Copied after FinishRow, so previous_ holds adjusted values with the scenario applied. The
  // extra element is there because columns count from 1 and index 0 is part of the row.
  if (leave_copy_) std::copy_n(result_[row], run_.raster.columns() + 1, previous_[row]);
  result_.SumRow(row);
}

void Interpolator::EndStep() {
  if (!uniform_) method_->EndStep();
  is_first_step_ = false;
  result_.Record(inputs_.date());
}

/// The value of all cells when the stations agree, as they do on every dry day. Where gradients are
/// added, agreeing stations make no uniform field.
std::optional<float> Interpolator::UniformValue() const {
  if (!settings_.UsesStations() || !inputs_.station_files.front().all_equal()) return std::nullopt;
  const std::optional<double> value = inputs_.station_files.front().FirstValidValue();
  // Comes before the gradient test: without a valid value at the stations there is nothing to add
  // a gradient to, so the cells keep what they had.
  if (!value) return kNoNewValue;
  if (settings_.UsesGradients()) return std::nullopt;
  return static_cast<float>(*value);
}

bool Interpolator::NextStepMayKeepValues() const {
  if (settings_.UsesStations()) return !inputs_.station_files.front().NextRecordHasValue();
  return settings_.UsesRegression();
}

void Interpolator::FinishRow(int row) {
  float* values = result_[row];
  // The first step has no earlier value to fall back on, so its gaps become nodata before the
  // adjustment looks for NaN.
  if (is_first_step_) {
    std::replace_if(
        values, values + run_.raster.columns() + 1, [](float value) { return std::isnan(value); },
        run_.raster.nodata());
  }
  bool has_gaps = false;
  for (const RowExtent span : run_.raster.spans(row)) {
    has_gaps |= AdjustSpan(settings_.adjustment, span, values);
  }
  if (scenario_) scenario_->ApplyToRow(row, values);
  // Comes last because the kept values were already scaled and changed by the scenario in their
  // own step; earlier, both would be applied twice.
  if (has_gaps) KeepPreviousValues(row);
}

void Interpolator::KeepPreviousValues(int row) {
  ForEachValidCell(run_.raster, row, [&](Cell cell) {
    if (std::isnan(result_[cell])) result_[cell] = previous_[cell];
  });
}

std::optional<float> Interpolator::InterpolateAtPoint(float x, float y, float altitude) const {
  const Locality locality{x, y, altitude, NearestCell(run_.raster.measures(), x, y)};
  float value = method_->InterpolateAt(locality);
  // Tested before the adjustment, which could turn a missing value into a plausible one: -9999
  // with a factor of 1 and a lower limit of 0 would come out as the lower replacement.
  if (!settings_.bound.IsValid(value)) return std::nullopt;
  value = settings_.adjustment.Apply(value);
  if (scenario_) value = scenario_->ApplyAt(locality, inputs_.date(), value);
  return settings_.bound.IsValid(value) ? std::optional(value) : std::nullopt;
}

}  // namespace zoravi
