/*
 * Adds up the direct sunlight on each sloping, possibly shaded cell over the sub-steps and divides
 * it by the sum for level, open ground. BeginStep() decides whether the factor is due, collects
 * the suns and runs any walks before the last; FinishRow() does the last walk row by row, and
 * EndStep() records the grids. Sub-steps are added in a walk each or, when the shadow grid is not
 * written, together in one walk with a bit for each shadow. sub_step_ carries the plan of the
 * pending walk to the rows, so the three calls must keep their order.
 */
#include "modules/radiation/radiation_correction.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"
#include "framework/output/write_code.h"
#include "modules/radiation/insolation.h"

namespace zoravi {

// The initialisers depend on the order of the fields: settings_ comes first because the results
// and the counter read it. The counter starts at the full interval, so the very first step
// recomputes.
RadiationCorrection::RadiationCorrection(RunContext& run, ModuleSection& section)
    : ProcessModule(run, section, "expokorr"),
      settings_(ReadSettings(section)),
      elevation_(RequireGrid(kElevationModel)),
      normals_(ComputeNormals()),
      sunshine_(FindGrid("sunshine_duration")),
      temperature_(FindGrid("temperature")),
      factor_(AddFactor()),
      shadow_(AddResult({.name = "Shadow", .settings = {settings_.shadow}})),
      steps_since_recomputation_(settings_.recompute_interval) {
  if (settings_.CastsShadows()) terrain_shadows_.emplace(raster(), elevation_);
  if (settings_.CorrectsTemperature() && temperature_ != nullptr) {
    run.grids.RequireFreeEntry(
        "kein freies Grid mehr fuer Tkorr, gridmaxanzahl hoeher als 500 setzen!\n");
    corrected_temperature_.emplace(
        AddResult({.name = "corr_temperature", .settings = {settings_.corrected_temperature}}));
    // Evapotranspiration splits it into the day and the night in the same walk.
    corrected_temperature_->KeepTakenRows();
  }
}

RadiationSettings RadiationCorrection::ReadSettings(ModuleSection& section) const {
  CheckRunHasDates(section);
  return ReadRadiationSettings(section.reader, step_minutes());
}

// Aspect and slope come in degrees and are turned into radians here. The normals are computed
// once, in the constructor.
RadiationCorrection::Normals RadiationCorrection::ComputeNormals() const {
  const Grid& aspect = RequireGrid("slope_aspect");
  const Grid& slope = RequireGrid("slope_angle");
  Normals normals{raster().NewGrid<double>(), raster().NewGrid<double>(),
                  raster().NewGrid<double>()};
  ForEachValidCell(raster(), [&](Cell cell) {
    const Direction normal = DirectionOf(aspect[cell] * kPi / 180, slope[cell] * kPi / 180);
    normals.east[cell] = normal.east;
    normals.north[cell] = normal.north;
    normals.up[cell] = normal.up;
  });
  return normals;
}

// A function of its own, so that the check for a free entry runs before AddResult() although both
// belong to the initialiser list.
Result RadiationCorrection::AddFactor() const {
  run().grids.RequireFreeEntry(kNoFreeGridForModule);
  return AddResult({.name = "radiation_correction", .settings = {settings_.factor}});
}

// Reads shadow_, so the row must hold the shadows of this sub-step already. A shadow of 1 brings
// the cosine to 0; without a grid of sunshine duration the sun counts as shining all the time.
ZORAVI_VECTORISED void RadiationCorrection::AddSunlight(int row, Sunlight sun) {
  const auto add = [&](Cell cell, float sunshine) {
    const Direction normal{normals_.east[cell], normals_.north[cell], normals_.up[cell]};
    const auto cos_incidence = static_cast<float>(CosAngle(normal, sun.direction));
    const double share =
        ReceivedShare(cos_incidence * (1 - shadow_[cell]), sun.direction.up, sunshine);
    factor_[cell] = static_cast<float>(factor_[cell] + sun.clear_sky * share);
  };
  if (sunshine_ == nullptr) {
    ForEachIndependentCell(raster(), row, [&](Cell cell) { add(cell, 1); });
  } else {
    ForEachIndependentCell(raster(), row, [&](Cell cell) { add(cell, (*sunshine_)[cell]); });
  }
}

// A few cells at a time take the sub-steps in turn, so that their own values stay at hand.
ZORAVI_VECTORISED void RadiationCorrection::AddAllSunlight(int row) {
  constexpr int kLanes = 8;
  const int* const marks = shaded_[row];
  const float* const sunshine = sunshine_ != nullptr ? (*sunshine_)[row] : nullptr;
  float* const factors = factor_[row];
  // `count` is an integral_constant, so it can size the arrays at compile time. A span from column
  // 3 to 21 is done as eight cells from 3, eight from 11, and then 19, 20 and 21 singly.
  const auto add = [&](int first, auto count) {
    std::array<Direction, count> normals;
    std::array<float, count> light;
    std::array<int, count> shaded;
    std::array<float, count> factor;
    for (int lane = 0; lane < count; ++lane) {
      const Cell cell{row, first + lane};
      normals[lane] = {normals_.east[cell], normals_.north[cell], normals_.up[cell]};
      light[lane] = sunshine != nullptr ? sunshine[cell.column] : 1;
      shaded[lane] = marks[cell.column];
      factor[lane] = 0;
    }
    for (const MarkedSunlight& sub_step : sunlit_) {
      const Sunlight& sun = sub_step.sun;
#pragma omp simd
      for (int lane = 0; lane < count; ++lane) {
        const auto cos_incidence = static_cast<float>(CosAngle(normals[lane], sun.direction));
        // Without terrain shadows the mark is 0, so no cell counts as shaded, whatever shaded_
        // holds.
        const float shadow = (shaded[lane] & sub_step.mark) != 0 ? 1.F : 0.F;
        const double share =
            ReceivedShare(cos_incidence * (1 - shadow), sun.direction.up, light[lane]);
        // Rounded to float after each sub-step, just as AddSunlight() does when it stores into the
        // grid; another rounding would let the two ways of adding differ.
        factor[lane] = static_cast<float>(factor[lane] + sun.clear_sky * share);
      }
    }
    std::copy(factor.begin(), factor.end(), factors + first);
  };
  for (const RowExtent span : raster().spans(row)) {
    int first = span.first;
    for (; first + kLanes - 1 <= span.last; first += kLanes) {
      add(first, std::integral_constant<int, kLanes>());
    }
    for (; first <= span.last; ++first) add(first, std::integral_constant<int, 1>());
  }
}

// Turns the sum into a ratio: 300 Wh/m² on a slope against 200 on level ground gives 1.5. The
// caller makes sure that level_radiation_ is above 0.
ZORAVI_VECTORISED void RadiationCorrection::NormaliseFactor(int row) {
  ForEachIndependentCell(raster(), row, [&](Cell cell) { factor_[cell] /= level_radiation_; });
}

// Needs the normalised factor, not the sum. Without sunshine durations, or when the last
// recomputation had no sun, the corrected temperature is a plain copy.
ZORAVI_VECTORISED void RadiationCorrection::CorrectTemperature(int row) {
  Result& corrected = *corrected_temperature_;
  const Grid& temperature = *temperature_;
  if (sunshine_ == nullptr || level_radiation_ <= 0) {
    ForEachIndependentCell(raster(), row, [&](Cell cell) { corrected[cell] = temperature[cell]; });
    return;
  }
  ForEachIndependentCell(raster(), row, [&](Cell cell) {
    const double shift =
        TemperatureShift(factor_[cell], settings_.spread_factor, (*sunshine_)[cell]);
    corrected[cell] = static_cast<float>(temperature[cell] + shift);
  });
}

void RadiationCorrection::RunTimeStep(const ModelDate& date) {
  RunInOneWalk(raster(), {Step(date)});
}

// The begin and end parts hold `date` by reference, so it must outlive the returned StepPart.
StepPart RadiationCorrection::Step(const ModelDate& date) {
  return {.begin = [this, &date] { BeginStep(date); },
          .row = [this](int row) { FinishRow(row); },
          .end = [this, &date] { EndStep(date); }};
}

void RadiationCorrection::BeginStep(const ModelDate& date) {
  // With an interval of 3 the counter runs 3, 1, 2, 3, so steps 1, 4, 7 recompute. An interval of
  // 1 or less recomputes in every step.
  recomputes_ = steps_since_recomputation_ >= settings_.recompute_interval;
  if (!recomputes_) {
    ++steps_since_recomputation_;
    return;
  }
  steps_since_recomputation_ = 1;
  ReportProgress(date);
  Recompute(date);
}

void RadiationCorrection::FinishRow(int row) {
  if (recomputes_) {
    if (sub_step_.walks) SubStepRow(row);
  } else if (corrected_temperature_) {
    CorrectTemperature(row);
  }
}

void RadiationCorrection::EndStep(const ModelDate& date) {
  if (!recomputes_) return;
  // The shadows of the last sub-step are complete only now, after the shared walk. They are
  // recorded under their sub-step's date first, then under that of the step.
  if (!suns_.empty()) shadow_.Record(shadow_date_);
  factor_.Record(date);
  if (corrected_temperature_) corrected_temperature_->Record(date);
  shadow_.Record(date);
}

// Each sub-step walks the rows once. The first walk also clears the factor of the last
// recomputation, and the last one brings the sum of the sub-steps to a factor.
void RadiationCorrection::Recompute(const ModelDate& date) {
  const float end_hour = static_cast<float>(date.hour) + run().time.ShiftHours();
  suns_.clear();
  for (SubSteps sub_steps(date, run().location, end_hour, step_minutes(), settings_.sub_step_count);
       !sub_steps.AtEnd(); sub_steps.Advance()) {
    suns_.push_back(sub_steps.Sun());
  }
  // After a step without sun the factor is 0 already.
  Walk walk{.clears_factor = level_radiation_ > 0};
  // The old sum has just decided whether factor_ needs clearing, so it must not be reset any
  // earlier.
  level_radiation_ = 0;
  for (const Sunlight& sun : suns_) {
    if (!sun.is_night) {
      level_radiation_ = static_cast<float>(level_radiation_ + sun.clear_sky * sun.direction.up);
    }
  }

  // The shadows of the sub-steps are filed under ten times the hour, plus 0, 1, 2 and so on.
  shadow_date_ = date;
  // At hour 12, three sub-steps are filed under 120, 121 and 122.
  shadow_date_.hour *= 10;
  if (AddsSubStepsInOneWalk()) {
    MarkSubSteps();
    sub_step_ = {.kind = SubStepKind::kAllInOne, .walks = true};
    return;
  }
  // Written as k + 1 < size because size - 1 would wrap around for an empty list. The last
  // sub-step is left to FinishRow(), whose walk other parts can share.
  for (std::size_t k = 0; k + 1 < suns_.size(); ++k) {
    RunSubStep(suns_[k], walk);
    walk.clears_factor = false;
    shadow_.Record(shadow_date_);
    ++shadow_date_.hour;
  }
  walk.finishes = true;
  if (suns_.empty()) {
    sub_step_ = {.kind = SubStepKind::kNoSun, .walk = walk, .walks = true};
  } else {
    PrepareSubStep(suns_.back(), walk);
  }
}

bool RadiationCorrection::AddsSubStepsInOneWalk() const {
  // The sign bit of a 32-bit int stays unused, so the highest mark is 1 << 30. A single sub-step
  // needs only one walk anyway and takes the ordinary way.
  constexpr std::size_t kMarks = 31;  // bits of shaded_
  return suns_.size() > 1 && suns_.size() <= kMarks &&
         WriteCode(settings_.shadow.write_code).IsNone();
}

void RadiationCorrection::MarkSubSteps() {
  if (shaded_.empty()) shaded_ = Matrix<int>(raster().rows(), raster().columns());
  const std::size_t last = suns_.size() - 1;
  sunlit_.clear();
  cast_.clear();
  for (std::size_t k = 0; k <= last; ++k) {
    const Sunlight& sun = suns_[k];
    const int mark = 1 << k;
    if (!sun.is_night && sun.clear_sky > 0) {
      sunlit_.push_back({.sun = sun, .mark = terrain_shadows_ ? mark : 0});
    }
    // The last sub-step is cast even if it brings no radiation, because its shadows are what the
    // shadow grid keeps.
    if (terrain_shadows_ && !sun.is_night && (sun.clear_sky > 0 || k == last)) {
      cast_.push_back({.sun = sun.position, .mark = mark});
    }
    if (k < last) {
      shadow_.Record(shadow_date_);
      ++shadow_date_.hour;
    }
  }
  // With nothing to cast, shaded_ keeps marks from an earlier step, but they have no effect: then
  // either no sub-step is sunlit or the marks to test are 0, and has_shadows_ is false.
  if (!cast_.empty()) terrain_shadows_->StartMarking(cast_, shaded_);
  has_shadows_ = terrain_shadows_.has_value() && !suns_.back().is_night;
}

// Each cell adds the sub-steps in their order, as the walks of single sub-steps do. The shadow grid
// keeps those of the last sub-step, and none after a night.
void RadiationCorrection::AllSubStepsRow(int row) {
  // The marks of the row must be finished before the sunlight and the shadow grid read them.
  if (!cast_.empty()) terrain_shadows_->FinishMarkingRow(row, shaded_[row]);
  AddAllSunlight(row);
  // With 6 sub-steps the last one has bit 1 << 5, which is 32.
  const int last = has_shadows_ ? 1 << (suns_.size() - 1) : 0;
  const int* const marks = shaded_[row];
  ForEachValidCell(raster(), row,
                   [&](Cell cell) { shadow_[cell] = (marks[cell.column] & last) != 0 ? 1 : 0; });
  shadow_.TakeRow(row);
  // Nothing is left to clear, since AddAllSunlight() starts from 0 and overwrites the factor.
  WalkRow(row, {.finishes = true});
}

void RadiationCorrection::RunSubStep(const Sunlight& sun, Walk walk) {
  PrepareSubStep(sun, walk);
  if (sub_step_.walks) ForEachRow(raster(), [&](int row) { SubStepRow(row); });
}

void RadiationCorrection::PrepareSubStep(const Sunlight& sun, Walk walk) {
  if (sun.is_night) {
    // Only shadows left by an earlier sub-step need clearing. A second night in a row therefore
    // has no reason to walk, unless it must clear the factor or finish the step.
    walk.clears_shadow = has_shadows_;
    has_shadows_ = false;
    sub_step_ = {.kind = SubStepKind::kNight,
                 .sun = sun,
                 .walk = walk,
                 .walks = walk.clears_factor || walk.clears_shadow || walk.finishes};
    return;
  }
  has_shadows_ = terrain_shadows_.has_value();
  if (has_shadows_) terrain_shadows_->Cast(sun.position);
  sub_step_ = {.kind = SubStepKind::kDay, .sun = sun, .walk = walk, .walks = true};
}

void RadiationCorrection::SubStepRow(int row) {
  const Walk walk = sub_step_.walk;
  switch (sub_step_.kind) {
    case SubStepKind::kNight:
      WalkRow(row, walk);
      shadow_.TakeRow(row);
      return;
    case SubStepKind::kDay:
      if (walk.clears_factor) {
        ForEachValidCell(raster(), row, [&](Cell cell) { factor_[cell] = 0; });
      }
      // The shadows go in before AddSunlight(), which reads them from this grid.
      if (has_shadows_) terrain_shadows_->CopyRow(row, shadow_[row]);
      shadow_.TakeRow(row);
      if (sub_step_.sun.clear_sky > 0) AddSunlight(row, sub_step_.sun);
      if (walk.finishes) WalkRow(row, {.finishes = true});
      return;
    case SubStepKind::kNoSun:
      WalkRow(row, {.clears_factor = walk.clears_factor, .finishes = true});
      return;
    case SubStepKind::kAllInOne:
      AllSubStepsRow(row);
      return;
  }
}

void RadiationCorrection::WalkRow(int row, Walk walk) {
  if (walk.clears_factor) ForEachValidCell(raster(), row, [&](Cell cell) { factor_[cell] = 0; });
  if (walk.clears_shadow) ForEachValidCell(raster(), row, [&](Cell cell) { shadow_[cell] = 0; });
  if (!walk.finishes) return;
  // Normalising comes before the row is taken and before the temperature, which both use the
  // ratio. Without sun the factor stays 0 instead of being divided by 0.
  if (level_radiation_ > 0) NormaliseFactor(row);
  factor_.TakeRow(row);
  if (corrected_temperature_) {
    CorrectTemperature(row);
    corrected_temperature_->TakeRow(row);
  }
}

}  // namespace zoravi
