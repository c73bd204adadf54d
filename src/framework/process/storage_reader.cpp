/*
 * Reads sections of the storage content file and ends the run when an entry is missing or
 * contradicts the current setup. A reader is placed below its section's heading on construction,
 * and each later read moves it forward, so callers must read in file order.
 */
#include "framework/process/storage_reader.h"

#include "framework/base/error.h"
#include "framework/base/files.h"

namespace zoravi {

std::string ReadStorageText(const std::string& path) {
  if (std::optional<std::string> text = ReadFile(path)) return std::move(*text);
  Fail(ExitCode::kFileAccess, "error opening storage content file {}\n", path);
}

void StorageValueMismatch(std::string_view item, double current, double stored) {
  Fail(ExitCode::kStoredStateMismatch,
       "error in storage file content reading {}:\nvalue in actual control is:   {:g}\n"
       "but value in storage file is: {:g}\nZoravi throws...\n",
       item, current, stored);
}

StorageReader::StorageReader(std::string_view text, std::string_view path, std::string_view section)
    : Scanner(text), path_(path) {
  if (!SkipPast(section)) {
    Fail(ExitCode::kStoredStateMismatch, "error locking for the section {} in {}\n", section, path);
  }
  // Drops what is left of the heading line, so that the first read starts on the next line.
  RestOfLine();
}

void StorageReader::CheckStoredCount(int current, std::string_view item) {
  const int stored = Require(Int(), item);
  if (stored != current) StorageValueMismatch(item, current, stored);
}

bool StorageReader::FindSectionBehindSoil(std::string_view section) {
  while (!AtEnd()) {
    const std::string_view line = RestOfLine();
    // Tested before the stop words, so a line containing both counts as found. The line is used up
    // either way.
    if (Contains(line, section)) return true;
    if (Contains(line, "soil_model") || Contains(line, "routing_model")) return false;
  }
  return false;
}

std::string StorageReader::Place() const { return fmt::format("{}, line {}", path_, LineNumber()); }

void StorageReader::RefuseNextWord(std::string_view item) {
  // Takes the offending word from the text to quote it in the message.
  const std::string_view found = Word().value_or("the end of the file");
  Refuse(ExitCode::kStoredStateMismatch, Place(), found, fmt::format("a number for {}", item));
}

}  // namespace zoravi
