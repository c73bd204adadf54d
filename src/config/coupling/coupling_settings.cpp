/*
 * Turns the control file's coupling section into settings, reading it strictly from top to bottom.
 * The single values and the three lists share one reader, so each read starts where the one before
 * it stopped, and another order would give text to the wrong setting. An item's scan function
 * gives nothing for an incomplete item, upon which the list reader ends the run with a message
 * that names the kind of item.
 */
#include "config/coupling/coupling_settings.h"

#include <algorithm>
#include <optional>

#include "config/run_sections.h"

namespace zoravi {
namespace {

[[noreturn]] void FailOn(const SectionReader& section, std::string_view what) {
  Fail(ExitCode::kBadParameter,
       "\n-----------------error------------\nerror reading {}{}\n"
       "possible reason: parameter missing or a linefeed \nbefore the end of the parameter block\n",
       what, section.owner());
}

/// The very first character of its line, even if that is a blank.
char ReadModeLetter(SectionReader& section) {
  if (section.AtEnd()) {
    section.FailToRead("Coupling mode for external grids (I, H, D, M or Y) ", "%c");
  }
  const std::string_view line = section.RestOfLine();
  // An empty line gives npos, which also differs from 0, so front() below always has a letter to
  // return.
  if (line.find_first_of("IHDMY") != 0) {
    FailOn(section, "Coupling Mode (I, H, D, M or Y) for external gw table grid ");
  }
  return line.front();
}

std::optional<CouplingInput> ScanInput(Scanner& words) {
  const auto file = words.Word();
  const auto name = words.Word();
  const auto fill_code = words.Int();
  const auto rename_code = words.Int();
  // The words are dereferenced without a test of their own. This counts on a scan that has run out
  // of text failing for the numbers behind them too.
  if (!fill_code || !rename_code) return std::nullopt;
  return CouplingInput{std::string(*file), std::string(*name), *fill_code, *rename_code};
}

std::optional<CouplingOutput> ScanOutput(Scanner& words) {
  const auto file = words.Word();
  const auto name = words.Word();
  const auto write_code = words.Word();
  if (!write_code) return std::nullopt;
  return CouplingOutput{std::string(*file), std::string(*name), std::string(*write_code)};
}

/// A count line and that many items. Line ends mean nothing among the items, so only the last of
/// them may have free text behind it.
template <typename Item>
std::vector<Item> ReadList(SectionReader& section, std::string_view count_label,
                           std::optional<Item> (*scan)(Scanner&), std::string_view item_label) {
  std::vector<Item> items;
  // A count of 0 or less gives an empty list.
  for (int left = section.ReadInt(count_label); left > 0; --left) {
    std::optional<Item> item = scan(section);
    if (!item) FailOn(section, item_label);
    items.push_back(std::move(*item));
  }
  // An empty list has no item line to finish, and skipping one regardless could cost the next
  // setting its text.
  if (!items.empty()) section.RestOfLine();
  return items;
}

}  // namespace

// Compares the whole name, case included, and does not look at the mode.
bool CouplingSettings::HasExternalGroundwaterTable() const {
  return std::any_of(read_grids.begin(), read_grids.end(),
                     [](const CouplingInput& grid) { return grid.name == "GWTableExtern"; });
}

CouplingSettings ReadExternalCoupling(const ControlFile& control) {
  CouplingSettings settings;
  std::optional<SectionReader> found = control.FindSection("ExternalCoupling", kConfigurationName);
  if (!found) return settings;
  SectionReader& section = *found;
  settings.mode = section.ReadInt("Coupling mode ");
  // With mode 0 the rest of the section need not exist or be correct. Any other mode, not just 1,
  // needs all of it.
  if (settings.mode == 0) return settings;

  settings.semaphore_file = section.ReadWord("name of the semaphore file ");
  settings.wait_interval = section.ReadInt64("wait interval for scanning for external grids ");
  settings.mode_letter = ReadModeLetter(section);
  settings.external_step = section.ReadInt("the external model's timestep in minutes ");
  settings.read_grids = ReadList(section, "number external grids (to read)", ScanInput,
                                 "external (read) grid name/entity/fill code/rename code ");
  settings.write_grids = ReadList(section, "number external grids (to write)", ScanOutput,
                                  "external (write) grid name/entity/Writecode");
  settings.write_statistics = ReadList(section, "number external Stats (to write)", ScanOutput,
                                       "external (write) Statfile name/entity/writecode");
  settings.informing_semaphore_file =
      section.ReadWord("semaphore file name for informing the external model ");
  settings.semaphore_content =
      section.ReadWord("semaphore Content for informing the external model ");
  return settings;
}

}  // namespace zoravi
