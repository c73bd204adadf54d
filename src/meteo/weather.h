#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "meteo/interpolator.h"

namespace zoravi {

/// The interpolators of all variables in [meteo_names]. Their records give the steps their dates.
class Weather {
 public:
  /// Of the one step that a run without variables makes.
  static constexpr ModelDate kNoDate = {-9999, -9999, -9999, -9999};

  /// `regions` must outlive the weather.
  Weather(RunContext& run, const RegressionRegions& regions);

  /// Null when there is no such variable.
  Interpolator* Find(std::string_view name) const;

  ModelDate date() const;
  /// Whether the data of all variables end with this step, before the end date.
  bool DataEndEarly() const;
  /// Ends the run, as the date check of the step would, when a variable's data have ended on a row
  /// dated 0.0.0 while the run goes on: no part of the step may take that row for a day.
  void RefuseUndatedStep() const;
  /// Computes and writes the grids of the step. Ends the run when a variable's record has another
  /// date than that of the first variable.
  void InterpolateStep();
  /// Moves on to the next step; false when there is none.
  bool Advance();
  void FlushBuffers();

 private:
  struct Begun {
    Interpolator* interpolator;
    bool reported;  // whether its progress line is out
  };

  bool IsInStep(const Interpolator& interpolator) const;
  void CheckDate(const Interpolator& interpolator) const;
  /// Computes the rows of the begun variables and ends their steps, in their order.
  void Finish(std::vector<Begun>& begun);

  const ModelTime& time_;
  const Raster& raster_;
  SharedStationWeights shared_weights_;
  std::vector<std::unique_ptr<Interpolator>> interpolators_;
};

}  // namespace zoravi
