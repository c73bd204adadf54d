/*
 * Derives the sunshine, radiation and albedo of each row from whichever of sunshine and radiation
 * is given; at least one must be. BeginStep decides whether the step is dark and sets the limits
 * that the rows share, ComputeRow then handles the rows, and EndStep closes the zone sums after
 * the last of them. By day, sunshine leads to radiation; in the dark, the mean sunshine of the
 * last day stands in.
 */
#include "modules/evapotranspiration/surface_radiation.h"

#include <algorithm>

#include "framework/base/vectorised.h"
#include "framework/grid/walk.h"
#include "modules/evapotranspiration/solar_radiation.h"

namespace zoravi {

// The row of terrain factors has columns() + 1 entries so that an index up to columns() fits, and
// each is 1, which stands for level ground.
SurfaceRadiation::SurfaceRadiation(const RunContext& run, float step_minutes,
                                   const EvapotranspirationSettings& settings,
                                   const EvapotranspirationInputs& inputs,
                                   EvapotranspirationResults& results)
    : run_(run),
      step_minutes_(step_minutes),
      settings_(settings),
      inputs_(inputs),
      results_(results),
      level_ground_(run.raster.columns() + 1, 1),
      zone_sunshine_(run.zones.map) {}

void SurfaceRadiation::BeginStep(const ModelDate& date, const Daylight& daylight) {
  is_dark_ = daylight.is_night || !settings_.UsesRadiation();
  if (is_dark_) {
    // Later dark steps leave the means alone, since the first one has reset the weights to 0.
    zone_sunshine_.EndDay();
    return;
  }
  largest_radiation_ = LargestRadiation(step_minutes_, daylight);
  // With both grids given, neither FindSunshine nor FindRadiation reads clear_sky_.
  if (inputs_.sunshine != nullptr && inputs_.radiation != nullptr) return;
  const float end_hour = static_cast<float>(date.hour) + run_.time.ShiftHours();
  clear_sky_ = ClearSkyRadiation(date, run_.location, end_hour, step_minutes_, daylight,
                                 settings_.transmissivity.On(date));
}

ZORAVI_VECTORISED void SurfaceRadiation::ComputeDay(int row, RadiationRow& light) {
  // The order matters: FindSunshine needs the radiation input as it came, before FindRadiation
  // overwrites it with the terrain correction, and FindRadiation needs the sunshine found here.
  FindSunshine(row, light);
  FindRadiation(row, light);
  FindAlbedo(row, light);
}

void SurfaceRadiation::ComputeRow(int row, RadiationRow& light) {
  if (is_dark_) {
    ComputeNight(row, light);
  } else {
    ComputeDay(row, light);
  }
  // Reads the sunshine result, so it has to follow ComputeDay. Dark steps are left out, as their
  // result holds no-data.
  if (SumsSunshine()) zone_sunshine_.SumRow(row, results_.sunshine[row]);
}

void SurfaceRadiation::EndStep() {
  // Collects what the rows have summed, so every row must be done by now.
  if (SumsSunshine()) zone_sunshine_.AddStep();
}

// The sunshine result becomes no-data, while the methods get the zone's mean from the last day
// through `light`. The radiation input stays as it is.
void SurfaceRadiation::ComputeNight(int row, RadiationRow& light) {
  for (const ZoneSpan& span : run_.zones.map.spans(row)) {
    std::fill_n(&results_.radiation[row][span.first], span.size(), 0);
    std::fill_n(&results_.sunshine[row][span.first], span.size(), run_.raster.nodata());
    std::fill_n(&light.relative_radiation[span.first], span.size(), 0);
    std::fill_n(&light.sunshine[span.first], span.size(), zone_sunshine_.Mean(span.zone));
  }
}

void SurfaceRadiation::FindSunshine(int row, RadiationRow& light) {
  const SunshineRelation relation = settings_.sunshine_relation;
  const auto set = [&](Cell cell, float sunshine, float relative_radiation) {
    light.sunshine[cell.column] = results_.sunshine[cell] = sunshine;
    light.relative_radiation[cell.column] = relative_radiation;
  };
  if (inputs_.sunshine != nullptr) {
    ForEachIndependentCell(run_.raster, row, [&](Cell cell) {
      const float sunshine = (*inputs_.sunshine)[cell];
      // With a0 = 0.2, a1 = 0.8 and no higher terms, a sunshine of 0.5 gives 0.2 + 0.4 = 0.6.
      const double relative = relation.DiffuseShare() + relation.DirectShare(sunshine);
      set(cell, sunshine, static_cast<float>(relative));
    });
  } else if (const double clear_sky = clear_sky_; clear_sky > 0) {
    ForEachIndependentCell(run_.raster, row, [&](Cell cell) {
      // 300 Wh/m² under a clear sky of 500 gives 0.6. The quotient is not limited to 1; only the
      // sunshine derived from it is clamped.
      const auto relative = static_cast<float>((*inputs_.radiation)[cell] / clear_sky);
      set(cell, relation.SunshineAt(relative), relative);
    });
  } else {
    // Without clear-sky radiation the quotient would divide by 0, so both values are set to 0.
    ForEachIndependentCell(run_.raster, row, [&](Cell cell) { set(cell, 0, 0); });
  }
}

void SurfaceRadiation::FindRadiation(int row, const RadiationRow& light) {
  const SunshineRelation relation = settings_.sunshine_relation;
  const float largest = largest_radiation_;
  const float* terrain =
      inputs_.terrain_factor != nullptr ? (*inputs_.terrain_factor)[row] : level_ground_.data();
  if (inputs_.radiation != nullptr) {
    ForEachIndependentCell(run_.raster, row, [&](Cell cell) {
      float& radiation = (*inputs_.radiation)[cell];
      // `radiation` refers to the input grid, which thus keeps the corrected value without the
      // upper limit; only the result is capped.
      radiation = static_cast<float>(CorrectedRadiation(radiation, light.sunshine[cell.column],
                                                        terrain[cell.column], relation));
      results_.radiation[cell] = std::min(radiation, largest);
    });
  } else {
    ForEachIndependentCell(run_.raster, row, [&, clear_sky = clear_sky_](Cell cell) {
      const auto radiation = static_cast<float>(RadiationFromSunshine(
          clear_sky, light.sunshine[cell.column], terrain[cell.column], relation));
      results_.radiation[cell] = std::min(radiation, largest);
    });
  }
}

void SurfaceRadiation::FindAlbedo(int row, RadiationRow& light) const {
  const float* albedos = (*inputs_.albedo)[row];
  const LakeSettings& lakes = inputs_.lakes;
  if (lakes.codes == nullptr) {
    ForEachIndependentCell(run_.raster, row,
                           [&](Cell cell) { light.albedo[cell.column] = albedos[cell.column]; });
    return;
  }
  const float water = lakes.albedo;
  const float* codes = (*lakes.codes)[row];
  const float* pondings = (*lakes.ponding)[row];
  ForEachIndependentCell(run_.raster, row, [&](Cell cell) {
    const int column = cell.column;
    const float land = albedos[column];
    // The lake albedo replaces that of the land only where code and ponding together count as open
    // water.
    const bool is_water = LakeSettings::IsOpenWater(codes[column], pondings[column]);
    light.albedo[column] = is_water ? water : land;
  });
}

}  // namespace zoravi
