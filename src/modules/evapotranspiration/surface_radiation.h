#pragma once

#include <vector>

#include "framework/process/run_context.h"
#include "modules/evapotranspiration/evapotranspiration_inputs.h"
#include "modules/evapotranspiration/evapotranspiration_results.h"
#include "modules/evapotranspiration/zone_sunshine.h"

namespace zoravi {

/// What the methods need to know of the light on a row, besides the radiation grid; by column.
struct RadiationRow {
  explicit RadiationRow(int columns)
      : sunshine(columns + 1), relative_radiation(columns + 1), albedo(columns + 1) {}

  std::vector<double> sunshine;           // relative duration
  std::vector<float> relative_radiation;  // over that of a clear sky
  std::vector<float> albedo;              // not renewed at night, when it has nothing to reflect
};

/// Completes sunshine and radiation, of which a run may have only one, and corrects the radiation
/// for the terrain. It fills the results of both, and writes the correction into the radiation
/// input too, where the later modules see it.
class SurfaceRadiation {
 public:
  /// The arguments must outlive the object.
  SurfaceRadiation(const RunContext& run, float step_minutes,
                   const EvapotranspirationSettings& settings,
                   const EvapotranspirationInputs& inputs, EvapotranspirationResults& results);

  /// `date` is in zone time.
  void BeginStep(const ModelDate& date, const Daylight& daylight);
  /// Called for every row, from the parallel walk.
  void ComputeRow(int row, RadiationRow& light);
  void EndStep();

 private:
  void ComputeNight(int row, RadiationRow& light);
  void ComputeDay(int row, RadiationRow& light);
  void FindSunshine(int row, RadiationRow& light);
  void FindRadiation(int row, const RadiationRow& light);
  void FindAlbedo(int row, RadiationRow& light) const;
  /// Only steps that are shorter than half a day can tell the day from the night.
  bool SumsSunshine() const { return !is_dark_ && step_minutes_ < kHalfDayMinutes; }

  const RunContext& run_;
  float step_minutes_;
  const EvapotranspirationSettings& settings_;
  const EvapotranspirationInputs& inputs_;
  EvapotranspirationResults& results_;
  std::vector<float> level_ground_;  // a row of terrain factors, for a run without any
  ZoneSunshine zone_sunshine_;

  // Of the current step.
  bool is_dark_ = true;          // also when the method has no use for the radiation
  double clear_sky_ = 0;         // Wh/m²; 0 when sunshine and radiation are both given
  float largest_radiation_ = 0;  // Wh/m²
};

}  // namespace zoravi
