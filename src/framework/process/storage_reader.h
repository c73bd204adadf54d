#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/base/scanner.h"

// Reading the storage content file, in which routing and the soil model each have a section.

namespace zoravi {

/// The whole file; a missing one ends the run.
std::string ReadStorageText(const std::string& path);

/// Ends the run because the stored run had another value for `item`.
[[noreturn]] void StorageValueMismatch(std::string_view item, double current, double stored);

class StorageReader : public Scanner {
 public:
  /// Starts below the first line that contains `section`. `text` and `path` must outlive the
  /// reader.
  StorageReader(std::string_view text, std::string_view path, std::string_view section);

  /// The result of a read that must have succeeded: Require(Float(), "a flow").
  template <typename Number>
  Number Require(std::optional<Number> value, std::string_view item) {
    if (!value) RefuseNextWord(item);
    return *value;
  }

  /// Reads a whole number that must equal the run's `current` one, or ends the run.
  void CheckStoredCount(int current, std::string_view item);

  /// Moves behind the line that opens `section` among the sections that follow the soil model's
  /// section the reader is in, up to the next soil or river section; false when there is none.
  /// Their names contain the name of neither, whose readers look for lines that contain them.
  bool FindSectionBehindSoil(std::string_view section);

  std::string_view path() const { return path_; }
  /// The file and the line that was read last.
  std::string Place() const;

 private:
  [[noreturn]] void RefuseNextWord(std::string_view item);

  std::string_view path_;
};

}  // namespace zoravi
