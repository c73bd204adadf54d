/*
 * Reads the entries that stack several land uses and makes sure that they agree on the number of
 * layers. The table reader takes the first line of an entry, has its block parsed and compares the
 * result with the entry before. ParameterTables::LayerCount depends on these checks: it takes the
 * size of the first entry's list for the whole run, so no list may be empty or differ in length.
 */
#include "config/tables/multilayer_table.h"

#include <utility>

#include "config/run_sections.h"
#include "config/tables/entry_reader.h"

namespace zoravi {
namespace {

constexpr TableKind kMultilayerTable = {"multilayer_landuse_table", "parameters",
                                        ExitCode::kBadMultilayerTable};
constexpr std::string_view kLayersKey = "Landuse_Layers";

// Comparing neighbours is enough, because equality carries over from entry to entry. The first
// entry has no predecessor and isn't passed here.
void CheckLayerCount(const MultilayerLanduseEntry& entry, const MultilayerLanduseEntry& previous) {
  if (entry.landuse_codes.size() == previous.landuse_codes.size()) return;
  Fail(ExitCode::kLanduseLayerCountsDiffer,
       "ERROR: \nThe numbers of landuse layers has to be equal for all multilayer-landuse types\n"
       "(here: multilayer-landuse type {}: {} layers, but multilayer-landuse type {}: {} "
       "layers)\n\n",
       entry.code, entry.landuse_codes.size(), previous.code, previous.landuse_codes.size());
}

}  // namespace

MultilayerLanduseEntry ReadMultilayerBlock(const EntryText& block) {
  const EntryReader keys(kMultilayerTable, block, block.text);
  if (!keys.Has(kLayersKey)) {
    Fail(kMultilayerTable.failure,
         "multiple landuse table: parameter Landuse_Layers not found {}\n", block.text);
  }
  MultilayerLanduseEntry entry{
      .code = keys.code(), .name = keys.name(), .landuse_codes = keys.CommaList(kLayersKey)};
  if (entry.landuse_codes.empty()) keys.Refuse("no layer", "land-use codes for Landuse_Layers");
  // The entry's own 0.3 and 10 are handed over, so these two numbers are stated in the struct
  // alone.
  entry.k_extinct = keys.Plain("k_extinct", entry.k_extinct);
  entry.lai_scale = keys.Plain("LAI_scale", entry.lai_scale);
  return entry;
}

ParameterTable<MultilayerLanduseEntry> ReadMultilayerLanduseTable(const ControlFile& control) {
  std::optional<SectionReader> lines =
      control.FindSection("multilayer_landuse", kConfigurationName);
  if (!lines) return {};

  TableSection section(std::move(*lines), kMultilayerTable.failure);
  std::vector<MultilayerLanduseEntry> entries;
  while (section.HasNextEntry()) {
    const EntryText line = section.NextLine();
    // Tested on the first line, before the block is gathered, so an entry that has the key only
    // further down is refused too.
    if (!Contains(line.text, kLayersKey)) {
      EntryReader(kMultilayerTable, line, line.text)
          .Refuse("no layer", "Landuse_Layers on the first line of the entry");
    }
    MultilayerLanduseEntry entry = ReadMultilayerBlock(section.Block(line));
    if (!entries.empty()) CheckLayerCount(entry, entries.back());
    entries.push_back(std::move(entry));
  }
  return {std::move(entries)};
}

}  // namespace zoravi
