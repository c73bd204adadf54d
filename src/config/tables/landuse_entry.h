#pragma once

#include <array>
#include <string>
#include <vector>

namespace zoravi {

/// The year of the fixpoints; a shorter one leaves its last day out.
inline constexpr int kFixpointYear = 366;  // days

/// The elevation at which the fixpoints fall on the days that the table gives.
inline constexpr double kFixpointElevation = 400;  // m

/// How the parameters of a land use follow the year.
enum class LanduseMethod {
  kMonthly = 1,             // a one-line row: four fixpoints, and canopy resistances by month
  kFixedDays = 2,           // "VariableDayCount"
  kForcing = 3,             // "DynamicPhenology_1": warmth brings the phenological start
  kChillingAndForcing = 4,  // "DynamicPhenology_2": the winter's cold sets the warmth needed
  kDegreeDays = 5,          // "DynamicPhenology_3": each fixpoint has its own sum of warmth
};

/// The parameters of a land use on one day of the year.
struct Fixpoint {
  int day = 0;
  float alt_dep = 0;            // days of delay per m above 400 m
  float forcing_threshold = 0;  // K d, of kDegreeDays; negative for a fixed day

  float albedo = 0;
  float rsc = 0;               // s/m, of the canopy
  float rs_interception = 20;  // s/m, of wet leaves
  float rs_evaporation = 200;  // s/m, of the soil
  float lai = 0;               // leaf area index
  float z0 = 0;                // m, roughness length
  float vcf = 0;               // share of the ground under vegetation
  float root_depth = 0;        // m
  float sr_stem_diameter = 0.01F;
  float sr_resid_covrg = 0.01F;
};

/// One of the parameters of a fixpoint, such as &Fixpoint::albedo.
using LanduseParameter = float Fixpoint::*;

/// The constants of dynamic phenology. Days are days of the year.
struct PhenologyParameters {
  int t_start_index = -1;        // the fixpoint of the phenological start
  int jd_reset_t_start = 0;      // the day on which the start is forgotten
  int max_start_jd_for_dp1 = 0;  // a run that begins after this day begins in leaf
  float stress_factor = 1;       // scales the forcing when it is positive

  float f_star = 0;     // the forcing sum that brings the start
  int dp1_t1_dorm = 0;  // the first day of forcing
  float dp1_t_bf = 0;   // °C, above which there is forcing

  int dp2_t0_dorm = 0;  // the first day of chilling
  int dp2_t1_dorm = 0;  // the first day of forcing
  float dp2_t_bc = 0;   // °C, at which chilling is strongest
  float dp2_t_bf = 0;   // °C, above which there is forcing
  float dp2_par_a = 0;  // the forcing needed is a exp(b chilling)
  float dp2_par_b = 0;
  float dp2_offset_1 = 0;  // °C, below which there is no chilling
  float dp2_offset_2 = 0;  // °C, above which there is none
};

enum class Cultivation { kNotSet, kConserving, kNonconserving, kOther };

/// Tillage and the roughness of the surface. No process uses them.
struct CultivationParameters {
  std::vector<int> soil_tillage_days{};
  Cultivation kind = Cultivation::kNotSet;
  float crop_dist_x = 0;
  float crop_dist_y = 0;
  float k_st = 0;
  float c_wr = 0;
  std::array<float, 3> rough_coeff1{};
  std::array<float, 3> rough_coeff2{};
};

/// An entry of [landuse_table]. Most fields are named after their keys.
struct LanduseTableEntry {
  int code = 0;
  std::string name{};
  LanduseMethod method = LanduseMethod::kFixedDays;

  /// Counted from 1. Place 0 holds the last fixpoint again, as that of the year before.
  std::vector<Fixpoint> fixpoints{};
  std::array<float, 12> monthly_rsc{};  // s/m on the 15th, of kMonthly

  float intercep_cap = -1;  // mm per unit of leaf area index; -1 when the table gives none
  float root_dist = 0;
  float h_redu_dry = 0;
  float t_redu_wet = 0;
  float limit_redu_wet = 0;

  // The vegetation period, over which grid outputs can be summed.
  int vegetation_start_fixpoint = 0;  // 0: none
  int vegetation_stop_fixpoint = 1000;
  int vegetation_reset_day = 1;
  int vegetation_write_day = 0;

  PhenologyParameters phenology{};
  CultivationParameters cultivation{};

  // These two belong to the run, not to the table.
  int start_limit_day = -1;   // the phenological start of a run that begins in leaf
  bool forcing_only = false;  // no winter's chilling is known yet

  int FixpointCount() const { return static_cast<int>(fixpoints.size()) - 1; }
  bool HasPhenologicalStart() const {
    return method == LanduseMethod::kForcing || method == LanduseMethod::kChillingAndForcing;
  }
  bool IsDynamic() const { return HasPhenologicalStart() || method == LanduseMethod::kDegreeDays; }
};

}  // namespace zoravi
