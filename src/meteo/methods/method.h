#pragma once

#include <limits>
#include <memory>

#include "config/regression_regions.h"
#include "framework/process/run_context.h"
#include "meteo/inputs/meteo_inputs.h"
#include "meteo/interpolator_settings.h"
#include "meteo/methods/station_frame.h"
#include "meteo/methods/station_weights.h"
#include "meteo/terrain.h"

namespace zoravi {

/// Marks a cell that keeps its value of the step before.
inline constexpr float kNoNewValue = std::numeric_limits<float>::quiet_NaN();

/// What a method works with. All of it outlives the method.
struct MethodContext {
  RunContext& run;
  const InterpolatorSettings& settings;
  const MeteoInputs& inputs;
  const Terrain& terrain;
  const StationFrame& frame;  // empty for a method without stations
  const RegressionRegions& regions;
  SharedStationWeights& shared_weights;
};

/// A way from the current record of the inputs to the cells. Where it finds nothing to go by, it
/// gives the missing value of the variable's bound.
class Method {
 public:
  Method() = default;
  Method(const Method&) = delete;
  Method& operator=(const Method&) = delete;
  virtual ~Method() = default;

  virtual void BeginStep() {}
  /// Sets the valid cells of a row, indexed by column. Rows are computed in parallel.
  virtual void InterpolateRow(int row, float* values) = 0;
  virtual void EndStep() {}

  /// Needs no BeginStep.
  virtual float InterpolateAt(const Locality& locality) const = 0;
};

/// The method that the settings ask for.
std::unique_ptr<Method> MakeMethod(const MethodContext& context);

}  // namespace zoravi
