/*
 * Builds the table of soil types from entries in three formats: a block in braces with a profile
 * of horizons, a short row, and a longer row for one model variant. ReadEntry picks the format
 * from the first line of each entry. For a block, the layers are created first, then filled
 * horizon by horizon, and the curves and the recession of conductivity are derived last, from the
 * finished parameters. Each entry must have as many layers as the one before it, which makes the
 * count equal throughout the table.
 */
#include "config/tables/soil_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "config/run_sections.h"
#include "config/tables/layered_soil_row.h"
#include "config/tables/soil_hydraulics.h"

namespace zoravi {
namespace {

constexpr TableKind kSoilTable = {"Soil table", "values", ExitCode::kBadSoilTable};
constexpr std::string_view kMethodWord = "MultipleHorizons";
constexpr auto kLast = EntryReader::Occurrence::kLast;

/// From two shares in per cent.
float DrainablePorosity(const SoilTableEntry& soil) {
  // An mSB of 35 and an FCap of 25 give (35 - 25) * 0.01 = 0.1.
  return static_cast<float>((soil.m_sb - soil.f_cap) * 0.01);
}

void ReadLayerCounts(const EntryReader& block, SoilTableEntry& soil) {
  soil.layers_per_horizon = block.CountedList("layers", kLast);
  // Wider than the counts, so that large ones can't overflow the sum before it is compared with
  // the limit.
  std::int64_t total = 0;
  for (const int count : soil.layers_per_horizon) {
    // The sum alone would hide a negative count: 3 and -1 make 2. A zero is accepted and leaves
    // its horizon without layers.
    if (count < 0) block.Refuse(fmt::format("{} layers", count), "0 or more in each horizon");
    total += count;
  }
  if (total < 1 || total > kMostSoilLayers) {
    block.Refuse(fmt::format("{} layers", total), fmt::format("1 to {}", kMostSoilLayers));
  }
  soil.layers.resize(total);
}

/// Gives each layer the value of its horizon.
void ReadHorizonValues(const EntryReader& block, std::string_view key, double SoilLayer::*field,
                       SoilTableEntry& soil) {
  // With 2 and 3 layers per horizon, the values a and b become a, a, b, b, b. A horizon of 0
  // layers still takes up a place in the list, though its value goes nowhere.
  const std::vector<double> values =
      block.FixedList<double>(key, soil.layers_per_horizon.size(), kLast);
  auto layer = soil.layers.begin();
  for (std::size_t horizon = 0; horizon < values.size(); ++horizon) {
    for (int left = soil.layers_per_horizon[horizon]; left > 0; --left) {
      (*layer++).*field = values[horizon];
    }
  }
}

void ReadGrainSizeDist(const EntryReader& block, SoilTableEntry& soil) {
  const std::vector<double> shares =
      block.FixedList<double>("GrainSizeDist", soil.grain_size_dist.size());
  const auto require = [&](bool holds, std::string_view rule) {
    if (holds) return;
    block.Fail(fmt::format(" Grainsize distribution: {}soil type: {}\n{}\n", rule, soil.code,
                           block.searched()));
  };
  require(shares.front() > 0, "fraction of sand must be > 0 \n");
  require(*std::min_element(shares.begin(), shares.end()) >= 0,
          "all grain size fractions must be >= 0 (sand must be >0)\n");
  // The tolerance admits rounded shares: three of 0.33333 add up to 0.99999 and pass, while three
  // of 0.333 make 0.999 and are refused.
  require(std::abs(std::accumulate(shares.begin(), shares.end(), 0.0) - 1) <= 0.0001,
          "sum of all fractions (sand, silt, clay, stones1..4) must be 1.0\n ");
  std::copy(shares.begin(), shares.end(), soil.grain_size_dist.begin());
}

/// The values that a run makes grids of.
void RefuseAbsurdValues(const EntryReader& entry, const SoilTableEntry& soil) {
  entry.RefuseIfAbsurd("FCap", soil.f_cap);
  entry.RefuseIfAbsurd("mSB", soil.m_sb);
  entry.RefuseIfAbsurd("ksat_sarvik", soil.ksat_sarvik);
  entry.RefuseIfAbsurd("suction", soil.suction);
}

void ReadConstants(const EntryReader& block, SoilTableEntry& soil) {
  // The table gives these two in mm/h.
  constexpr double kMmPerHourInOneMetrePerSecond = 3600000;
  // A PMacroThresh of 36 mm/h is stored as 36 / 3600000 = 0.00001 m/s.
  soil.p_macro_thresh = block.FirstItem("PMacroThresh", 1000.0) / kMmPerHourInOneMetrePerSecond;
  soil.macro_capacity = block.FirstItem("MacroCapacity", 0.0) / kMmPerHourInOneMetrePerSecond;
  soil.capacity_redu = block.FirstItem("CapacityRedu", 1.0);
  soil.macro_depth = block.FirstItem("MacroDepth", 1.0);
  soil.maxratio = block.FirstItem("maxratio", 1000.0);
  soil.f_cap = block.FirstItem("FCap", 25.F);
  soil.m_sb = block.FirstItem("mSB", 35.F);
  soil.ksat_sarvik = block.FirstItem("ksat_sarvik", 1e-5F);
  soil.suction = block.FirstItem("suction", 300.F);
  RefuseAbsurdValues(block, soil);
  soil.drainable_porosity = DrainablePorosity(soil);
}

SoilTableEntry ReadBlock(const EntryText& block) {
  // ReadEntry also sends entries here for a mere brace or the word "method", so the method itself
  // still has to be confirmed.
  if (!Contains(block.text, kMethodWord)) {
    Fail(kSoilTable.failure, "soil table definition method unknown {}\n", block.text);
  }
  const EntryReader keys(kSoilTable, block, FromOpeningBrace(block.text));
  SoilTableEntry soil{.code = keys.code(), .name = keys.name()};
  const auto list = [&](std::string_view key, double SoilLayer::*field) {
    ReadHorizonValues(keys, key, field, soil);
  };

  // Comes before the lists, because it creates the layers they write to and sets how many values
  // each list needs.
  ReadLayerCounts(keys, soil);
  list("ksat", &SoilLayer::ksat);
  list("theta_sat", &SoilLayer::theta_sat);
  list("theta_res", &SoilLayer::theta_res);
  list("alpha", &SoilLayer::alpha);
  list("Par_n", &SoilLayer::par_n);
  list("thickness", &SoilLayer::thickness);
  if (keys.Has("GrainSizeDist")) ReadGrainSizeDist(keys, soil);
  if (keys.Has("Par_tau")) list("Par_tau", &SoilLayer::par_tau);
  if (keys.Has("k_recession")) list("k_recession", &SoilLayer::k_recession);
  ReadConstants(keys, soil);
  // Needs par_n from the list above. An explicit Par_m is read afterwards, so that it replaces the
  // derived exponent; in the other order it would be lost.
  for (SoilLayer& layer : soil.layers) layer.par_m = MualemExponent(layer.par_n);
  if (keys.Has("Par_m")) list("Par_m", &SoilLayer::par_m);

  // Waits until par_m and par_tau are final, since the curves are not updated when a parameter
  // changes later.
  for (SoilLayer& layer : soil.layers) BuildVanGenuchtenTables(layer);
  ApplyConductivityRecession(soil);
  return soil;
}

SoilTableEntry ReadEntry(TableSection& section, ModelVariant variant) {
  const EntryText line = section.NextLine();
  // The wording of the line goes before the variant: a block is read as a block under
  // ModelVariant::kLayeredSoil too, and only plain rows depend on the variant.
  if (Contains(line.text, kMethodWord) || Contains(line.text, "method") ||
      Contains(line.text, "{")) {
    return ReadBlock(section.Block(line));
  }
  if (variant == ModelVariant::kLayeredSoil) return ReadLayeredSoilRow(line);
  EntryReader row(kSoilTable, line, line.text);
  return ReadSoilRow(row);
}

// A short row has no layers and a block has at least one, so the two can't stand in the same
// table. A longer row and a block can, if their counts agree.
void CheckLayerCount(const SoilTableEntry& soil, const SoilTableEntry& previous) {
  if (soil.layers.size() == previous.layers.size()) return;
  Fail(ExitCode::kSoilLayerCountsDiffer,
       "the numbers of soil layers has to be equal for all soil types\n"
       "(here: soil type {}: {} layers, but soil type {}: {} layers)\n\n",
       soil.code, soil.layers.size(), previous.code, previous.layers.size());
}

}  // namespace

SoilTableEntry ReadSoilRow(EntryReader& row) {
  if (row.name().empty()) row.Refuse("no code and name", "the row of a soil type");
  // Initialisers in braces run from left to right, so the fields must stay in the order of the
  // row. The reader is left behind the suction, where ReadLayeredSoilRow goes on.
  SoilTableEntry soil{.code = row.code(),
                      .name = row.name(),
                      .f_cap = row.Next<float>("FCap"),
                      .m_sb = row.Next<float>("mSB"),
                      .ksat_sarvik = row.Next<float>("ksat_sarvik"),
                      .suction = row.Next<float>("suction")};
  RefuseAbsurdValues(row, soil);
  soil.drainable_porosity = DrainablePorosity(soil);
  return soil;
}

ParameterTable<SoilTableEntry> ReadSoilTable(const ControlFile& control, ModelVariant variant) {
  TableSection section(control.Section("soil_table", kConfigurationName), kSoilTable.failure);
  ParameterTable<SoilTableEntry> table;
  while (section.HasNextEntry()) {
    SoilTableEntry soil = ReadEntry(section, variant);
    if (!table.entries.empty()) CheckLayerCount(soil, table.entries.back());
    table.entries.push_back(std::move(soil));
  }
  return table;
}

}  // namespace zoravi
