#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/regression_regions.h"
#include "framework/process/result.h"
#include "meteo/inputs/meteo_inputs.h"
#include "meteo/methods/method.h"
#include "meteo/scenario.h"

namespace zoravi {

/// Brings one weather variable to the raster, into a grid of the variable's name.
class Interpolator {
 public:
  /// Reads the section `name` and leaves the inputs on the start date. `regions` and
  /// `shared_weights` must outlive it.
  Interpolator(RunContext& run, const std::string& name, const RegressionRegions& regions,
               SharedStationWeights& shared_weights);
  Interpolator(const Interpolator&) = delete;
  Interpolator& operator=(const Interpolator&) = delete;

  const InterpolatorSettings& settings() const { return settings_; }
  const MeteoInputs& inputs() const { return inputs_; }
  MeteoInputs& inputs() { return inputs_; }

  // A step, for the current record: the progress line, then BeginStep, every row once, and EndStep,
  // which writes the outputs that are due. The rows of several variables may be computed in one
  // walk.
  void ReportProgress() const;
  /// Whether BeginStep may write to the log, as when it reads a grid.
  bool MayPrintWhenBeginning() const;
  void BeginStep();
  /// Called from the parallel walk.
  void InterpolateRow(int row);
  void EndStep();

  /// The value of the current record at a place, in metres, that may lie outside the raster;
  /// nothing where the method finds none.
  std::optional<float> InterpolateAtPoint(float x, float y, float altitude) const;
  void FlushBuffers() { result_.FlushBuffer(); }

  /// The height zones of a region, counted from 0; all missing for a method without regression.
  RegressionCoefficients GetRegressionCoefficients(int region) const;
  /// Replaces the lines of the zones and the upper limit, until the next record is read.
  void SetRegressionCoefficients(int region, const RegressionCoefficients& coefficients);

 private:
  void OpenInputs();
  std::optional<float> UniformValue() const;
  bool NextStepMayKeepValues() const;
  void FinishRow(int row);
  void KeepPreviousValues(int row);

  RunContext& run_;
  Terrain terrain_;
  InterpolatorSettings settings_;
  Result result_;
  std::optional<Scenario> scenario_;
  MeteoInputs inputs_;
  StationFrame frame_;
  std::unique_ptr<Method> method_;

  // Other modules change the result in place, so a step that may be followed by a gap leaves a
  // copy.
  Grid previous_;
  bool is_first_step_ = true;
  std::optional<float> uniform_;  // of the current step
  bool leave_copy_ = false;
};

}  // namespace zoravi
