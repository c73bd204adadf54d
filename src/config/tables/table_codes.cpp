/*
 * Turns the codes in the land-use and soil grids, and in the layers of the multilayer table, into
 * positions counted from 1. A grid is first checked cell by cell against a map of the known codes,
 * and the same map, updated with the positions, then rewrites it. With a multilayer table the grid
 * refers to that table and its layers refer to the land-use table, so two replacements run one
 * after the other. An unknown code ends the run by an exception.
 */
#include "config/tables/table_codes.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <map>

#include "framework/base/numbers.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

[[noreturn]] void FailFramed(ExitCode code, std::string_view text) {
  // The empty argument padded with "-" to 71 characters draws both rules. The text goes in as an
  // argument, so braces in it are not read as format fields.
  Fail(code, "\n\n{0:-<71}\n{1}{0:-<71}\n\n", "", text);
}

/// Calls replace(code, position) for each entry whose code is not its position.
template <typename Replace>
void ForEachReplacement(std::span<const int> codes, Replace replace) {
  // Positions start at 1: the codes 3, 2, 7 give replace(3, 1) and replace(7, 3), while 2 already
  // stands at its position.
  int position = 0;
  for (const int code : codes) {
    if (code != ++position) replace(code, position);
  }
}

void CheckLayerCodes(const ParameterTables& tables, float nodata) {
  const std::vector<int> known = tables.landuse.Codes();
  // A layer code at or below the nodata value means "no layer". The first layer may not be absent,
  // later ones may.
  const auto is_absent = [&](int code) { return static_cast<float>(code) <= nodata; };
  int line = 0;
  for (const MultilayerLanduseEntry& entry : tables.multilayer.entries) {
    ++line;
    if (is_absent(entry.landuse_codes.front())) {
      FailFramed(ExitCode::kUnknownMultilayerCode,
                 fmt::format("Error: the first Layer code of each MultiLayer-Landuse Entry \n"
                             "must be a valid entry (not 9999 or larger):\n"
                             "Here, line {} contains {} as first layer code.\n",
                             line, entry.landuse_codes.front()));
    }
    for (const int code : entry.landuse_codes) {
      if (is_absent(code) || std::find(known.begin(), known.end(), code) != known.end()) continue;
      FailFramed(
          ExitCode::kUnknownMultilayerCode,
          fmt::format("Error: not all layer codes from landuse {} from MultiLayer_Landuse-Table\n"
                      "are present in the landuse-table in the control file: Here, code {} is "
                      "missing.\n",
                      entry.code, code));
    }
  }
}

void ReplaceLayerCodes(ParameterTables& tables, std::ostream& out) {
  // Comparing with a copy keeps a replaced code from being replaced again. With the land-use codes
  // 2, 1 a layer code 2 becomes 1; without the copy the next pass would turn that 1 back into 2.
  const std::vector<MultilayerLanduseEntry> as_read = tables.multilayer.entries;
  ForEachReplacement(tables.landuse.Codes(), [&](int code, int position) {
    for (std::size_t entry = 0; entry < as_read.size(); ++entry) {
      for (int layer = 0; layer < tables.LayerCount(); ++layer) {
        if (as_read[entry].landuse_codes[layer] != code) continue;
        tables.multilayer.entries[entry].landuse_codes[layer] = position;
        fmt::print(out,
                   "Code replacement in MultiLayer-Landuse {}: changed Layer-Code #{} from {} to "
                   "{}\n",
                   entry + 1, layer + 1, code, position);
      }
    }
  });
}

}  // namespace

void CheckAndReplaceCodes(RunContext& run, const CodedGrid& coded, std::span<const int> codes) {
  MemoryGrid* const entry = run.grids.FindEntry(coded.name);
  if (entry == nullptr) return;
  Grid& grid = entry->data;
  std::map<int, int> positions;  // by code
  // Each code maps to itself at first, so codes that already equal their position need no further
  // step.
  for (const int code : codes) positions[code] = code;

  fmt::print(run.out, "1.: checking {}\n", coded.codes);
  // The whole grid is checked before the first cell changes, since afterwards positions and codes
  // could not be told apart.
  ForEachValidCell(run.raster, [&](Cell cell) {
    if (grid[cell] <= coded.largest_unchecked || positions.contains(TruncateToInt(grid[cell])))
      return;
    FailFramed(coded.failure,
               fmt::format("{} {:g} in grid {} ({})\nis not present in {} \n", coded.item,
                           grid[cell], entry->file, entry->name, coded.table));
  });

  fmt::print(run.out, "2.:replacing {} {}\n", coded.codes, entry->file);
  ForEachReplacement(codes, [&](int code, int position) {
    fmt::print(run.out, "{} replaced by {} ...\n", code, position);
    positions[code] = position;
  });
  // Each cell is looked up once, so chains cannot arise: with the codes 3, 1, 2 a cell of 3.7 is
  // cut to 3 and becomes 1, and stays 1. Values without an entry, such as nodata, are kept.
  ForEachRow(run.raster, [&](int row) {
    for (float& value : std::span(grid[row] + 1, run.raster.columns())) {
      const auto found = positions.find(TruncateToInt(value));
      if (found != positions.end()) value = static_cast<float>(found->second);
    }
  });
}

void ReplaceLanduseCodes(RunContext& run, ParameterTables& tables) {
  CodedGrid coded = {.name = "landuse",
                     .codes = "codes in land use grid",
                     .item = "land use",
                     .table = "the land use table in the control file",
                     .failure = ExitCode::kUnknownLanduseCode};
  if (tables.multilayer.entries.empty()) {
    CheckAndReplaceCodes(run, coded, tables.landuse.Codes());
  } else if (run.grids.FindGrid(coded.name) != nullptr) {
    coded.table = "the multilayer-landuse-table in the control file";
    coded.failure = ExitCode::kUnknownMultilayerCode;
    CheckAndReplaceCodes(run, coded, tables.multilayer.Codes());
    // The check must come before the replacement, because it compares the layer codes with the
    // land-use codes as they were read.
    CheckLayerCodes(tables, run.raster.nodata());
    ReplaceLayerCodes(tables, run.out);
  }
}

void ReplaceSoilCodes(RunContext& run, const ParameterTable<SoilTableEntry>& soils) {
  CheckAndReplaceCodes(run,
                       {.name = "soil_types",
                        .codes = "soil type codes",
                        .item = "soil type",
                        .table = "the control file",
                        .failure = ExitCode::kUnknownSoilCode},
                       soils.Codes());
}

}  // namespace zoravi
