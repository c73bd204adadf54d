#pragma once

#include <array>
#include <string>
#include <vector>

namespace zoravi {

/// The suction heads at which the curves of a layer are tabulated, in the unit of 1 / alpha.
inline constexpr std::array<double, 23> kSuctionPoints = {
    0,   0.005, 0.01, 0.02, 0.03, 0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.4,
    0.6, 0.8,   1.2,  1.6,  2.6,  3.45, 6.9,  20,  50,   100, 150};

/// A value for each of the suction points.
using SoilCurve = std::array<double, kSuctionPoints.size()>;

/// A numerical layer of a soil profile, with the parameters of van Genuchten (1980).
struct SoilLayer {
  double thickness = 0;    // m
  double ksat = 0;         // m/s
  double k_recession = 1;  // the factor by which ksat falls in each m of its horizon
  double theta_sat = 0;    // shares of the soil volume
  double theta_res = 0;
  double alpha = 0;
  double par_n = 0;
  double par_m = 0;
  double par_tau = 0.5;  // pore connectivity

  SoilCurve theta{};
  SoilCurve relative_conductivity{};
};

/// An entry of [soil_table]. Most fields are named after their keys.
struct SoilTableEntry {
  int code = 0;
  std::string name{};
  float f_cap = 0;               // % of the soil volume, usable field capacity
  float m_sb = 0;                // % of the soil volume, fillable pores
  float ksat_sarvik = 0;         // m/s
  float drainable_porosity = 0;  // share of the soil volume between field capacity and saturation
  float suction = 0;             // mm, at the wetting front

  // The profile. No process uses it, and a one-line row has none.
  int method = 0;
  std::vector<int> layers_per_horizon{};
  std::vector<SoilLayer> layers{};  // from the top down
  double k_reduction_base = 0;      // the factor by which ksat falls in each m of depth
  double maxratio = 0;
  double p_macro_thresh = 1;  // m/s
  double macro_capacity = 0;  // m/s
  double macro_depth = 0;     // m
  double capacity_redu = 1;
  /// The shares of sand, silt, clay and four sizes of stones.
  std::array<double, 7> grain_size_dist = {0.3333, 0.3333, 0.3334, 0, 0, 0, 0};
};

}  // namespace zoravi
