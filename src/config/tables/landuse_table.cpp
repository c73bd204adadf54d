/*
 * Reads [landuse_table], in which an entry is either a one-line row or a block of keys.
 * ReadLanduseTable looks at the first line of an entry and passes it to ReadOneLineRow or
 * ReadLanduseBlock. Both fill the fixpoints from place 1 on and call RepeatLastFixpoint once the
 * values are in, since it copies them to place 0. In a block the days come first, because their
 * number sets the length of the parameter lists. BalanceDaysOf then picks the balance days of the
 * whole table from its entries.
 */
#include "config/tables/landuse_table.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "config/run_sections.h"
#include "config/tables/entry_reader.h"
#include "framework/base/numbers.h"

namespace zoravi {
namespace {

constexpr TableKind kLanduseTable = {"landuse table", "values", ExitCode::kBadLanduseTable};

// MethodWordOf and MethodOf both search this list, so a further method needs its word here as well
// as its enumerator.
constexpr std::pair<std::string_view, LanduseMethod> kMethodWords[] = {
    {"VariableDayCount", LanduseMethod::kFixedDays},
    {"DynamicPhenology_1", LanduseMethod::kForcing},
    {"DynamicPhenology_2", LanduseMethod::kChillingAndForcing},
    {"DynamicPhenology_3", LanduseMethod::kDegreeDays}};

/// Nothing when the line starts no block.
std::optional<std::string_view> MethodWordOf(std::string_view line) {
  // The word returned is the one from kMethodWords and no view of the line, so it stays valid for
  // the whole run. A line with a brace but an unknown method also gives nothing and is then read
  // as a row.
  if (!Contains(line, "method") || !Contains(line, "{")) return std::nullopt;
  for (const auto& [word, method] : kMethodWords) {
    if (Contains(line, word)) return word;
  }
  return std::nullopt;
}

LanduseMethod MethodOf(std::string_view method_word, std::string_view block) {
  for (const auto& [word, method] : kMethodWords) {
    if (word == method_word) return method;
  }
  // ReadLanduseBlock can be called from elsewhere with any word, so an unknown one is still
  // possible here.
  Fail(kLanduseTable.failure, "landuse table method unknown {}\n", block);
}

void RepeatLastFixpoint(std::vector<Fixpoint>& fixpoints) {
  fixpoints.front() = fixpoints.back();
  // The copy lies one year earlier: a last day of 366 gives 0, and one of 330 gives -36.
  fixpoints.front().day = TruncateToInt(static_cast<double>(fixpoints.back().day) - kFixpointYear);
}

void ReadConstants(const EntryReader& block, LanduseTableEntry& entry) {
  // RootDist, TReduWet and HReduDry are mandatory, since they are read without a fallback.
  entry.root_dist = block.Plain<float>("RootDist");
  entry.t_redu_wet = block.Plain<float>("TReduWet");
  entry.limit_redu_wet = block.Plain("LimitReduWet", 0.F);
  entry.h_redu_dry = block.Plain<float>("HReduDry");
  entry.vegetation_start_fixpoint = block.Plain("StartVegetationPeriodForBalance", 0);
  // The fallbacks for blocks differ from the defaults in LanduseTableEntry, which one-line rows
  // keep: the stop fixpoint is 0 instead of 1000 and the reset day -1 instead of 1.
  entry.vegetation_stop_fixpoint = block.Plain("StopVegetationPeriodForBalance", 0);
  entry.vegetation_reset_day = block.Plain("JDVegetationResetForBalance", -1);
  entry.vegetation_write_day = block.Plain("JDVegetationWriteForBalance", -1);
  entry.intercep_cap = block.Plain("IntercepCap", -1.F);
  // The factor scales the forcing when it is positive, so -1 leaves it unscaled.
  entry.phenology.stress_factor = block.Plain("StressFactorDynPhen", -1.F);
}

void ReadJulianDays(const EntryReader& block, LanduseTableEntry& entry) {
  const std::vector<int> days = block.CountedList("JulDays");
  if (days.empty()) block.Refuse("no day", "at least one for JulDays");

  const auto require_day = [&](std::string_view which, int day, int expected) {
    // Methods other than kDegreeDays may begin and end on other days.
    if (entry.method != LanduseMethod::kDegreeDays || day == expected) return;
    block.Fail(
        fmt::format("Error in Landuse Table (Code: {}): for Method DynamicPhenology_3 the {} "
                    "sample day (JulDay) must be {} and not {}\n",
                    entry.code, which, expected, day));
  };
  require_day("first", days.front(), 1);
  require_day("last", days.back(), kFixpointYear);

  // Place 0 is created empty and filled by RepeatLastFixpoint. JulDays of 1, 100 and 366 give four
  // elements and a FixpointCount of 3.
  entry.fixpoints.resize(1);
  for (const int day : days) entry.fixpoints.push_back({.day = day});
}

std::string NotFound(const EntryReader& block, std::string_view key) {
  return fmt::format("parameter \"{}\" not found for land use {}", key, block.code());
}

template <typename Number>
void ReadPhenologyKey(const EntryReader& block, std::string_view key, Number& field) {
  // Tested here so that the message names the key; FirstItem alone would end with the general one.
  // The type of the field decides whether an int or a float is read.
  if (!block.Has(key)) block.Fail(NotFound(block, key) + "\n");
  field = block.FirstItem<Number>(key);
}

void ReadChillingKeys(const EntryReader& block, PhenologyParameters& phenology, std::ostream& out) {
  ReadPhenologyKey(block, "DP2_t0_dorm", phenology.dp2_t0_dorm);
  ReadPhenologyKey(block, "DP2_t1_dorm", phenology.dp2_t1_dorm);
  ReadPhenologyKey(block, "DP2_T_Bf", phenology.dp2_t_bf);
  ReadPhenologyKey(block, "DP2_T_Bc", phenology.dp2_t_bc);
  ReadPhenologyKey(block, "DP2_Par_a", phenology.dp2_par_a);
  ReadPhenologyKey(block, "DP2_Par_b", phenology.dp2_par_b);

  // Unlike the keys above, the offsets may be missing, but the fallback is then reported in the
  // output.
  const auto offset = [&](std::string_view key, float fallback) {
    if (!block.Has(key)) {
      fmt::print(out, "{}; Using default of {:g}\n", NotFound(block, key), fallback);
    }
    return block.FirstItem(key, fallback);
  };
  phenology.dp2_offset_1 = offset("DP2_Offset_1", -3.4F);
  phenology.dp2_offset_2 = offset("DP2_Offset_2", 12);
}

void ReadPhenology(const EntryReader& block, LanduseTableEntry& entry, std::ostream& out) {
  PhenologyParameters& phenology = entry.phenology;
  // kDegreeDays has no single forcing sum; its thresholds come as the list ForcingThreshold, one
  // per fixpoint.
  if (entry.HasPhenologicalStart()) ReadPhenologyKey(block, "F*", phenology.f_star);
  ReadPhenologyKey(block, "DP1_t1_dorm", phenology.dp1_t1_dorm);
  ReadPhenologyKey(block, "DP1_T_Bf", phenology.dp1_t_bf);
  ReadPhenologyKey(block, "JDReset_TStart", phenology.jd_reset_t_start);
  ReadPhenologyKey(block, "maxStartJDforDP1", phenology.max_start_jd_for_dp1);
  if (entry.method == LanduseMethod::kChillingAndForcing) ReadChillingKeys(block, phenology, out);
}

/// A negative day marks the start. The last fixpoint cannot be it, since the one after the start
/// says how long the leaves take to unfold.
int FindPhenologicalStart(const EntryReader& block, const LanduseTableEntry& entry) {
  // Place 0 is left out because it can have a negative day of its own, such as -36 after a last
  // day of 330. For the days 1, -1, 150 and 366 the result is 2.
  for (int index = 1; index < entry.FixpointCount(); ++index) {
    if (entry.fixpoints[index].day < 0) return index;
  }
  block.Refuse("no phenological start", "a day of -1 in JulDays, before the last one");
}

void ReadFixpointList(const EntryReader& block, std::string_view key, LanduseParameter parameter,
                      LanduseTableEntry& entry) {
  int index = 0;
  // FixedList ends the run when there are fewer values than days; further values are not looked
  // at.
  for (const float value : block.FixedList<float>(key, entry.FixpointCount())) {
    block.RefuseIfAbsurd(key, value);
    // The index is raised before its use, so the first value goes to place 1.
    entry.fixpoints[++index].*parameter = value;
  }
}

Cultivation ReadCultivationKind(const EntryReader& block) {
  // A block without the key gets kOther; kNotSet remains for one-line rows, which do not come
  // through here.
  if (!block.Has("SR_cultivation")) return Cultivation::kOther;
  const std::string_view value = block.ValueText("SR_cultivation");
  if (Contains(value, "other")) return Cultivation::kOther;
  // This word contains "conserving", so it has to be tested before it.
  if (Contains(value, "nonconserving")) return Cultivation::kNonconserving;
  if (Contains(value, "conserving")) return Cultivation::kConserving;
  block.Fail(fmt::format("no valid value for parameter \"SR_cultivation\" for land use {}\n",
                         block.code()));
}

CultivationParameters ReadCultivation(const EntryReader& block) {
  constexpr int kNever = 10000;  // a day that no year has
  const auto coefficients = [&](std::string_view key) -> std::array<float, 3> {
    // The three fallbacks apply together: a key that is present must bring all three numbers.
    if (!block.Has(key)) return {0.0198F, 0.712F, 0.142F};
    const std::vector<float> list = block.FixedList<float>(key, 3);
    return {list[0], list[1], list[2]};
  };
  return {.soil_tillage_days =
              block.Has("SoilTillage") ? block.CountedList("SoilTillage") : std::vector{kNever},
          .kind = ReadCultivationKind(block),
          .crop_dist_x = block.FirstItem("SR_CropDistX", 0.3F),
          .crop_dist_y = block.FirstItem("SR_CropDistY", 0.3F),
          .k_st = block.FirstItem("SR_K_ST", 10.F),
          .c_wr = block.FirstItem("SR_C_WR", 1.5F),
          .rough_coeff1 = coefficients("SR_rough_coeff1"),
          .rough_coeff2 = coefficients("SR_rough_coeff2")};
}

// The order of the reads is the format of the row: albedo, 12 resistances, 4 days and 4 values
// each of LAI, Z0, VCF and root depth. That makes 33 numbers, or 35 with the two for layered soil.
LanduseTableEntry ReadOneLineRow(const EntryText& line, ModelVariant variant) {
  EntryReader row(kLanduseTable, line, line.text);
  // NextIsNumber looks ahead without consuming, so the albedo is still there for the first read.
  if (row.name().empty() || !row.NextIsNumber()) row.Fail();
  LanduseTableEntry entry{.code = row.code(),
                          .name = row.name(),
                          .method = LanduseMethod::kMonthly,
                          .t_redu_wet = 0.95F};
  // The same bound as in the entries of several lines, for the grids that are made of them.
  const auto next = [&](std::string_view label) {
    const auto value = row.Next<float>(label);
    row.RefuseIfAbsurd(label, value);
    return value;
  };

  const float albedo = next("Albedo");
  entry.fixpoints.resize(1);
  // A row gives no altitude dependence, so it is fixed here. The first two and the last two
  // fixpoints shift in opposite directions, by 10 days for 400 m of elevation difference.
  for (const float alt_dep : {-0.025F, -0.025F, 0.025F, 0.025F}) {
    entry.fixpoints.push_back({.alt_dep = alt_dep, .albedo = albedo});
  }
  // Twelve values, one for each month.
  for (float& resistance : entry.monthly_rsc) resistance = next("rsc");

  const auto read_four = [&](std::string_view label, float Fixpoint::*field) {
    for (int index = 1; index <= 4; ++index) entry.fixpoints[index].*field = next(label);
  };
  // Days are integers and are read directly, since next reads a float.
  for (int index = 1; index <= 4; ++index) entry.fixpoints[index].day = row.Next<int>("JulDays");
  read_four("LAI", &Fixpoint::lai);
  read_four("Z0", &Fixpoint::z0);
  read_four("VCF", &Fixpoint::vcf);
  read_four("RootDepth", &Fixpoint::root_depth);
  RepeatLastFixpoint(entry.fixpoints);

  // For other variants the row ends before these two, and both fields stay 0.
  if (variant == ModelVariant::kLayeredSoil) {
    entry.root_dist = next("RootDist");
    entry.h_redu_dry = next("HReduDry");
  }
  return entry;
}

}  // namespace

LanduseTableEntry ReadLanduseBlock(const EntryText& block, std::string_view method_word,
                                   std::ostream& out) {
  const LanduseMethod method = MethodOf(method_word, block.text);
  // Keys are looked for from the brace on, so that the code and name in front of it cannot be
  // taken for one. The reader keeps views of the block's text, which must last until the end of
  // this function.
  const EntryReader keys(kLanduseTable, block, FromOpeningBrace(block.text));
  LanduseTableEntry entry{.code = keys.code(), .name = keys.name(), .method = method};
  const auto list = [&](std::string_view key, LanduseParameter parameter) {
    ReadFixpointList(keys, key, parameter, entry);
  };
  const auto optional_list = [&](std::string_view key, LanduseParameter parameter) {
    // Without the key the fixpoints keep their defaults, such as 20 s/m for rs_interception. With
    // it, the list needs a value for every day.
    if (keys.Has(key)) list(key, parameter);
  };

  ReadConstants(keys, entry);
  // Has to precede the lists, which take their length from FixpointCount.
  ReadJulianDays(keys, entry);
  if (entry.IsDynamic()) ReadPhenology(keys, entry, out);
  if (method == LanduseMethod::kDegreeDays) list("ForcingThreshold", &Fixpoint::forcing_threshold);
  list("Albedo", &Fixpoint::albedo);
  list("rsc", &Fixpoint::rsc);
  list("LAI", &Fixpoint::lai);
  list("Z0", &Fixpoint::z0);
  list("VCF", &Fixpoint::vcf);
  list("RootDepth", &Fixpoint::root_depth);
  list("AltDep", &Fixpoint::alt_dep);
  optional_list("rs_interception", &Fixpoint::rs_interception);
  optional_list("rs_evaporation", &Fixpoint::rs_evaporation);
  entry.cultivation = ReadCultivation(keys);
  optional_list("SR_StemDiameter", &Fixpoint::sr_stem_diameter);
  optional_list("SR_ResidCovrg", &Fixpoint::sr_resid_covrg);

  // Has to follow the last list, or place 0 would lack the values read after it.
  RepeatLastFixpoint(entry.fixpoints);
  if (entry.HasPhenologicalStart()) {
    entry.phenology.t_start_index = FindPhenologicalStart(keys, entry);
  }
  return entry;
}

ParameterTable<LanduseTableEntry> ReadLanduseTable(const ControlFile& control, std::ostream& out,
                                                   ModelVariant variant) {
  TableSection section(control.Section("landuse_table", kConfigurationName), kLanduseTable.failure);
  ParameterTable<LanduseTableEntry> table;
  while (section.HasNextEntry()) {
    const EntryText line = section.NextLine();
    const std::optional<std::string_view> method_word = MethodWordOf(line.text);
    // The temporary block lives until the end of this statement, and the entry returned keeps no
    // view of it.
    table.entries.push_back(method_word ? ReadLanduseBlock(section.Block(line), *method_word, out)
                                        : ReadOneLineRow(line, variant));
  }
  return table;
}

BalanceDays BalanceDaysOf(const ParameterTable<LanduseTableEntry>& table) {
  BalanceDays days;
  // Going backwards lets the first entry with a positive day win: reset days of -1, 100 and 120
  // set 120 first and then 100. A one-line row takes part with its default reset day of 1, but not
  // with its write day of 0. If no entry has a positive day, the default of BalanceDays stays.
  std::for_each(table.entries.rbegin(), table.entries.rend(), [&](const LanduseTableEntry& entry) {
    if (entry.vegetation_reset_day > 0) days.reset = entry.vegetation_reset_day;
    if (entry.vegetation_write_day > 0) days.write = entry.vegetation_write_day;
  });
  return days;
}

}  // namespace zoravi
