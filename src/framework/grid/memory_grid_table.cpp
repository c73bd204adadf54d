/*
 * Keeps grids in memory under a name, so that different parts of a run can share them. The table
 * owns each entry through a pointer of its own, so references handed out by RegisterGrid stay
 * valid while entries_ grows. Removing an entry leaves a null pointer in its place, which the next
 * registration reuses before the table gets longer. The Find methods may return null, whereas the
 * Require methods end the run instead.
 */
#include "framework/grid/memory_grid_table.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/base/error.h"

namespace zoravi {

std::string LayerGridName(std::string_view name, int layer) {
  return fmt::format("{}{}", name, layer);
}

MemoryGrid& MemoryGridTable::RegisterGrid(std::string_view name, std::string_view file, Grid data) {
  // Must come first, since the code below adds an entry without looking at the limit.
  RequireFreeEntry("no free grid in memory,(max. 500)!\n");
  // FirstFreeEntry counts from 1. Without a gap the index equals the size, and the table grows by
  // one.
  const std::size_t index = FirstFreeEntry() - 1;
  if (index == entries_.size()) entries_.emplace_back();
  entries_[index] = std::make_unique<MemoryGrid>(
      MemoryGrid{.name = std::string(name), .file = std::string(file), .data = std::move(data)});
  return *entries_[index];
}

// Looks for the address and not the name, and ignores an entry that the table does not own. The
// entry is destroyed, so `entry` and references to its grid are invalid afterwards; the other
// entries keep their index.
void MemoryGridTable::UnregisterGrid(const MemoryGrid& entry) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const auto& owned) { return owned.get() == &entry; });
  if (found != entries_.end()) found->reset();
}

// Counts from 1: a table with a grid, a gap and a grid gives 2, and one with three grids and no
// gap gives 4.
int MemoryGridTable::FirstFreeEntry() const {
  const auto free = std::find(entries_.begin(), entries_.end(), nullptr);
  return static_cast<int>(free - entries_.begin()) + 1;
}

void MemoryGridTable::RequireFreeEntry(std::string_view message) const {
  // The message goes in as an argument, so braces in it are not taken for format fields.
  if (FirstFreeEntry() >= kLimit) Fail(ExitCode::kGridTableFull, "{}", message);
}

MemoryGrid* MemoryGridTable::FindEntry(std::string_view name) {
  for (const auto& entry : entries_) {
    if (!entry || entry->name == name) return entry.get();
  }
  return nullptr;
}

Grid* MemoryGridTable::FindGrid(std::string_view name) {
  MemoryGrid* entry = FindEntry(name);
  // Points into the entry, so it is valid only until that entry is unregistered.
  return entry ? &entry->data : nullptr;
}

MemoryGrid& MemoryGridTable::RequireEntry(std::string_view name, std::string_view user) {
  if (MemoryGrid* entry = FindEntry(name)) return *entry;
  Fail(ExitCode::kGridMissing,
       "\n---------------- !!! ERROR !!!  --------------------------\n"
       "{0} not found in memory,\nThese data are needed within {1} \n"
       "if they are interpolated data, please specify an interpolator for\n"
       "{0} in the control file or read it in as a standardfile,\n"
       "-----------------------------------------------------------\n\n",
       name, user);
}

Grid& MemoryGridTable::RequireGrid(std::string_view name, std::string_view user) {
  return RequireEntry(name, user).data;
}

Grid& MemoryGridTable::RequireOneOf(std::initializer_list<std::string_view> names,
                                    std::string_view user) {
  // The order of the names is an order of preference: the first that is found wins, even if later
  // ones are present.
  for (const std::string_view name : names) {
    if (Grid* grid = FindGrid(name)) return *grid;
  }
  // Needs at least one name. The last is split off for the message, so that three names read "a, b
  // or c".
  const std::string_view* last = names.end() - 1;
  Fail(ExitCode::kGridMissing,
       "\n---------------- !!! ERROR !!!  ------------------------------------\n"
       "Wether {0} \nwhere found in memory,\n"
       "One of these data sets has to be present within {1} \n"
       "If the data are to be interpolated, please specify an interpolatior for\n"
       "{0} in the control file,\nor read it as a standard grid \n"
       "-----------------------------------------------------------------------\n\n",
       fmt::format("{} or {}", fmt::join(names.begin(), last, ", "), *last), user);
}

}  // namespace zoravi
