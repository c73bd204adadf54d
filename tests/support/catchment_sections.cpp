// The control file of the test catchment.

#include <fmt/format.h>

#include <cmath>

#include "framework/base/scanner.h"
#include "support/catchment.h"

namespace zoravi::test {
namespace {

// In these texts three short forms stand for the lines of an output, with their labels:
//   grid etp         out/etp.grd # etp file
//                    3 # etp code
//   statistic etp    out/etp.txt 2001 # etp statistic
//   result etp       all three

constexpr std::string_view kInterpolation = R"(
[{0}]
{1} # method
in/{0}.txt # stations
in/regression.txt # regression
grid {0}
1 # scaling
statistic {0}
9998 # no-data bound
2 # idw weight
0.2 # idw fraction
90000 # max distance
0 # anisotropy slope
1 # anisotropy ratio
{2} # lower limit
{2} # lower replacement
{3} # upper limit
{3} # upper replacement
0 # scenario
)";

// The sections that need no values filled in. The names under [meteo_names] must match the
// interpolation sections that MakeSections adds and the tables in `weather`; ControlText derives
// their count from this list.
constexpr std::string_view kFrame = R"(
[output_interval]
1000 # report interval
0 # meteo messages
0 # discharge unit
0 # min_to_int_end
[output_list]
0
[coordinates]
46.6 # latitude
8.4 # longitude
15 # meridian
0 # time shift
[zone_grid]
in/zones.asc
[elevation_model]
in/elevation.asc
[variable_grids]
3 # count
out/albedo.grd albedo 0 0.2 # albedo
3 # albedo code
0 # read state
out/soil_storage.grd soil_storage 0 0.8 # soil_storage
3 # soil_storage code
0 # read state
out/ponding_storage_top.grd ponding_storage_top 0 0 # ponding_storage_top
3 # ponding_storage_top code
0 # read state
[meteo_names]
temperature
precipitation
wind_speed
air_humidity
global_radiation
sunshine_duration
[substance_transport]
0
)";

// Passed through fmt, with {step} in minutes and {hours} as the same span in hours, so a literal
// brace would have to be doubled here. The shadow grid is spelled out because the short form would
// give it code 3 instead of 0, and the peakflow file because it has no code line. In [soil_model]
// the lines from m to QDsnow hold three values, as many as there are codes. [routing_model] must
// stay last, for Network continues it.
constexpr std::string_view kModules = R"(
[precipitation_correction]
1 # on
0.5 # threshold
1.02 # rain
0.01 # rain wind
1.1 # snow
0.04 # snow wind
[radiation_correction]
1 # on
{step} # step
2 # method
grid corr_temperature
2 # spread
grid radiation_correction
out/shadow.grd # shadow file
0 # shadow code
1 # interval
{hours} # substeps
[evapotranspiration]
1 # on
{step} # step
1 # method
0.5 0.6 0.8 1.1 1.2 1.3 1.2 1.1 1 0.9 0.7 0.5 # PEC
0.2 0.2 0.21 0.29 0.29 0.28 0.26 0.25 0.22 0.22 0.2 0.2 # fh
0.6 # fk
result etp
result etr
result evap
result evar
result snow_evaporation
result eip
statistic radiation
0.23 1.77 -2.28 1.28 # a
0.072 -0.808 2.112 -0.239 # CS
0.8 0.05 # transmissivity
2200 # height scale
3.3 4.4 6.1 7.9 9.4 10 9.9 9 7.8 6 4.2 3.2 # amplitudes
0.6 0.1 # day share
[snow_model]
1 # on
{step} # step
3 # method
1 # transition
0.8 # T0R
0 # T0
0.1 # CWH
1 # CRFR
2.8 # C0
1.6 # C1
0.4 # C2
0.001 # z0
1.5 # RMFMIN
4 # RMFMAX
0.45 # min albedo
0.88 # max albedo
result rain
result snowfall
result snow_days
result snow_age
statistic albedo
result snow_outflow
result snow_melt
grid snow_solid
grid snow_liquid
statistic snow_storage
grid snow_storage
0 # read state
[ice_firn]
1 # method
6.5 # DDFice
4.5 # DDFfirn
3.5 # DDFsnow
1.8 # MF
0.0002 # Aice_min
0.0006 # Aice_max
0.0001 # Asnow_min
0.0003 # Asnow_max
2 # kice
20 # kfirn
5 # ksnow
0.02 # Qice
0.02 # Qfirn
0.01 # Qsnow
result firn_melt
result ice_melt
statistic glacier_runoff
[interception_model]
1 # on
{step} # step
2 # method
result throughfall
result ei
result si
0.2 # depth
0 # read state
[lake_model]
1 # on
1 # method
0.08 # albedo
0.01 # z0
0 # read state
[infiltration_model]
1 # on
{step} # step
result infiltration_excess
grid saturated
0.4 # macropores
[soil_model]
1 # on
{step} # step
2 # method
grid sd
grid suz
grid sif
grid sbia
grid nfkia
grid ssp
grid qd
grid qi
out/peakflow.grd # peakflow file
statistic qd
statistic qi
statistic qb
statistic qbb
statistic runoff
statistic sb
statistic suz
statistic sif
statistic sd
10 30 70 # codes
0.03 0.04 0.025 # m
4e-7 6e-7 4e-7 # Tkorr
1 2 1 # Kkorr
6 10 4 # k_ELS_QD
20 30 10 # SHmax
60 90 40 # k_ELS_QI
1500 2000 1000 # k_ELS_QBB
0.02 0.03 0.01 # alpha
0.01 0.01 0.01 # QBBini
2 3 1 # SUZini
0.9 0.6 0.5 # SDini
3 4 2 # Pgrenz
0.3 0.5 0.2 # Rrueck
0.1 0.15 0.2 # QDsnow
0 # read state
out/state.txt # state file
[routing_model]
1 # on
{step} # step
1 2000 60 {hours} # tables and substeps
statistic discharge
in/observed.txt # observed
0 # gauges
0 # fit offset
)";

// The codes tie these tables to the grids and to each other. The landuse grid holds 5, 2 and 9,
// which [multilayer_landuse] resolves through Landuse_Layers to the entries 7, 3 and 12 of
// [landuse_table]; wood has two layers, 7 and 3. The soil_types grid holds 4, 1 and 8. Within a
// land use each seasonal list has as many values as JulDays: six for forest, five for meadow, one
// for scree. The number that opens a section is its count of entries.
constexpr std::string_view kTables = R"(
[landuse_table]
3
7 forest { method = VariableDayCount; RootDist = 1; TReduWet = 0.95; HReduDry = 3.45;
IntercepCap = 0.35;
JulDays = 15 110 150 250 290 350;
Albedo = 0.14 0.14 0.17 0.17 0.14 0.14;
rsc = 95 90 60 65 90 95;
rs_interception = 5 5 5 5 5 5;
rs_evaporation = 400 400 400 400 400 400;
LAI = 2 2 6 6 2.5 2;
Z0 = 1.5 1.5 3 3 1.8 1.5;
VCF = 0.7 0.7 0.9 0.9 0.75 0.7;
RootDepth = 1.2 1.2 1.2 1.2 1.2 1.2;
AltDep = 0 0.01 0.01 -0.01 -0.01 0;
}
3 meadow { method = VariableDayCount; RootDist = 1; TReduWet = 0.95; HReduDry = 3.45;
JulDays = 20 100 160 240 300;
Albedo = 0.22 0.22 0.25 0.25 0.22;
rsc = 90 75 55 60 90;
rs_interception = 10 10 10 10 10;
rs_evaporation = 300 300 300 300 300;
LAI = 1 1.5 3.5 3 1;
Z0 = 0.03 0.05 0.2 0.15 0.03;
VCF = 0.8 0.85 0.95 0.95 0.8;
RootDepth = 0.4 0.4 0.7 0.7 0.4;
AltDep = 0 0.015 0.015 0 -0.01;
}
12 scree { method = VariableDayCount; RootDist = 1; TReduWet = 0.95; HReduDry = 3.45;
IntercepCap = 0.1; JulDays = 180; Albedo = 0.2; rsc = 250; rs_interception = 20;
rs_evaporation = 200; LAI = 0.5; Z0 = 0.05; VCF = 0.3; RootDepth = 0.15; AltDep = 0;
}
[multilayer_landuse]
3
5 wood { Landuse_Layers = 7, 3; k_extinct = 0.35; LAI_scale = 12; }
2 pasture { Landuse_Layers = 3, -9999; k_extinct = 0.3; LAI_scale = 10; }
9 rock { Landuse_Layers = 12, -9999; k_extinct = 0.3; LAI_scale = 10; }
[soil_table]
3
4 loam 20 38 3e-6 300
1 clay 24 34 2e-7 450
8 sand 11 36 4e-5 120
)";

std::string Channel(double area, double length, double slope) {
  // The width grows with the root of the drained area: 20 km² give 3 + 4.47, written as 7.5.
  return fmt::format(
      "(k_main=0.3, k_flood=0.8, width={:.1f}, width_flood=60, depth=1.2, strickler=28, "
      "strickler_flood=14, slope={}, length={}, area={:.4f})",
      3 + std::sqrt(area), slope, length, area);
}

/// m³ when the lake is full.
double LakeVolume(const Catchment& catchment) {
  double depths = 0;
  for (const auto& row : catchment.grids.at("max_ponding_storage")) {
    // No-data marks a cell outside the lake, not a depth, and would spoil the sum. A depth of 10 m
    // on a cell of 1000 m adds 10 million m³.
    for (const float depth : row) depths += depth == kNodata ? 0 : depth;
  }
  return depths * catchment.cell_size * catchment.cell_size;
}

/// The end of [routing_model], and the rule of the lake.
std::string Network(const Catchment& catchment) {
  const auto area = [&](const std::vector<int>& codes) { return catchment.Area(codes); };
  const auto subbasin = [](int code, double total_area) {
    return fmt::format("TG {} (area={:.4f}, divisor=1)", code, total_area);
  };
  // Areas add up downstream: subbasin 10 includes 70, 30 includes all three of these, and 60
  // includes all seven. Water led across by a transfer does not change them.
  const double above_lake = area({70, 10, 20});
  const double full = LakeVolume(catchment);
  // The lines below a TG belong to that subbasin, up to the next TG. Numbers link the rest: AL 1
  // takes water out in subbasin 10 and ZL 1 brings it into 50, while SP 1 has its rule in
  // [abstraction_rule_reservoir_1]. The volumes are shares of the full lake and so follow the
  // raster; the lake starts at 0.8, exactly on the second row of its rule.
  const Catchment::Section lines = {
      subbasin(10, area({70, 10})),
      "OL 70 " + Channel(area({70}), 5000, 0.05),
      "AL 1 (mode = intern 0.5 0.3 2 m3/s ) # transfer",
      subbasin(30, above_lake + area({30})),
      "SUMTRIB 10&20 " + Channel(above_lake, 8000, 0.03),
      fmt::format("SP 1 (file = out/reservoir1.txt , V0 = {} , C0 = 0 ) # lake", 0.8 * full),
      subbasin(50, area({50})),
      "ZL 1 (mode = intern ) " + Channel(20, 3000, 0.02) + " # transfer inflow",
      subbasin(60, above_lake + area({30, 40, 50, 60})),
      "OL 30 " + Channel(above_lake + area({30}), 9000, 0.008),
      "OL 40 " + Channel(area({40}), 4000, 0.02),
      "OL 50 " + Channel(area({50}), 4500, 0.02),
      "ZL 2 (mode = constant 0.4 ) " + Channel(10, 2000, 0.01) + " # constant inflow",
      "AL 2 (mode = extern out/waterworks.txt 2 0.1 1 m3/s ) # waterworks",
      "[abstraction_rule_reservoir_1]",
      "4 120 270 366",
      fmt::format("{} 0 0 0", 0.5 * full),
      fmt::format("{} 3 5 4", 0.8 * full),
      fmt::format("{} 30 40 35", full),
      fmt::format("{} 300 300 300", 3 * full)};
  return fmt::format("{}\n", fmt::join(lines, "\n"));
}

// The first word decides. "grid sd" becomes a file line and a code line, "statistic qd" one line
// with the statcode, and "result etp" all three in the order file, code, statistic. Anything else
// is copied whole, with its label, so no ordinary line may begin with one of these words.
void AppendLine(Catchment::Section& section, std::string_view line, int statcode) {
  Scanner words(line);
  const std::string_view kind = words.Word().value_or("");
  const std::string_view name = words.Word().value_or("");
  const bool grid = kind == "grid" || kind == "result";
  const bool statistic = kind == "statistic" || kind == "result";
  if (grid) {
    section.push_back(fmt::format("out/{0}.grd # {0} file", name));
    section.push_back(fmt::format("3 # {} code", name));
  }
  if (statistic) section.push_back(fmt::format("out/{0}.txt {1} # {0} statistic", name, statcode));
  if (!grid && !statistic) section.emplace_back(line);
}

}  // namespace

void Catchment::MakeSections(const CatchmentOptions& options) {
  // These two are added as they stand, because fmt would take the braces of the tables for
  // placeholders.
  std::string text = std::string(kFrame) + std::string(kTables);
  // The arguments are name, method, lower and upper bound. Each bound also serves as its own
  // replacement, so a temperature of 60 would become 50.
  text += fmt::format(kInterpolation, "temperature", 3, -50, 50);
  text += fmt::format(kInterpolation, "precipitation", 1, 0, 900);
  text += fmt::format(kInterpolation, "wind_speed", 4, 0, 60);
  text += fmt::format(kInterpolation, "air_humidity", 1, 0.05, 1);
  text += fmt::format(kInterpolation, "global_radiation", 1, 0, 9900);
  text += fmt::format(kInterpolation, "sunshine_duration", 1, 0, 1);
  // fmt::runtime moves the check of the format string to run time, where a placeholder without an
  // argument throws. A step of 1440 minutes gives 24 hours; the division drops any remainder, so
  // steps must be whole hours.
  text += fmt::format(fmt::runtime(kModules), fmt::arg("step", options.step_minutes),
                      fmt::arg("hours", options.step_minutes / 60));
  // Its first lines have no header and fall into the section that is open at this point, so this
  // must directly follow kModules. Areas and volumes are fixed here: changing `grids` later does
  // not update them.
  text += Network(*this);

  std::string section;
  for (Scanner lines(text); !lines.AtEnd();) {
    const std::string_view line = lines.RestOfLine();
    if (line.starts_with('[')) {
      // Cuts off both brackets: "[snow_model]" has 12 characters, of which the middle 10 remain.
      section = line.substr(1, line.size() - 2);
    } else if (!line.empty()) {
      // A section comes into being with its first line, and a header that occurs twice would
      // extend the earlier section, not replace it.
      AppendLine(sections[section], line, options.statcode);
    }
  }
}

}  // namespace zoravi::test
