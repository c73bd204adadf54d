#pragma once

#include <string>
#include <string_view>

#include "framework/input/control_file.h"

namespace zoravi {

/// Which form the one-line rows of the tables have. A run always takes the first.
enum class ModelVariant { kStandard = 1, kLayeredSoil = 2 };

/// An entry of a parameter table as it stands in the control file, line ends included.
struct EntryText {
  std::string_view text;
  int position = 1;     // in the table; the entry's code unless the text gives one
  std::string where{};  // the file and the section, for messages
  int line = 0;         // of its first line in the file
};

/// Cuts the section of a parameter table into its entries: a count line, and then for each entry
/// one line or a block of lines that ends with a "}".
class TableSection {
 public:
  /// Reads the count. A section that is not whole ends the run with `failure`.
  TableSection(SectionReader section, ExitCode failure);

  bool HasNextEntry() const { return position_ < count_; }
  /// The first line of the next entry.
  EntryText NextLine();
  /// The block that begins with the line just read.
  EntryText Block(EntryText first_line);

 private:
  /// Gives the line with its line end.
  std::string_view ReadLine(std::string_view expected);

  SectionReader section_;
  ExitCode failure_;
  int count_ = 0;
  int position_ = 0;
};

}  // namespace zoravi
