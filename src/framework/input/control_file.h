#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/base/error.h"
#include "framework/base/scanner.h"

namespace zoravi {

/// Reads a section of the control file by position. As a rule each line carries one value as its
/// first word, followed by free text: that is what the Read functions take. Their `label` names the
/// value in the message when it is missing. Lines of any other form are read with the functions of
/// the scanner.
class SectionReader : public Scanner {
 public:
  SectionReader(Scanner start, std::string_view path, std::string_view section,
                std::string_view owner)
      : Scanner(start), path_(path), section_(section), owner_(owner) {}

  int ReadInt(std::string_view label);
  std::int64_t ReadInt64(std::string_view label);
  float ReadFloat(std::string_view label);
  double ReadDouble(std::string_view label);
  std::string ReadWord(std::string_view label);

  /// Ends the run with "error in control file, <label><owner>not found!".
  [[noreturn]] void ControlFileError(std::string_view label) const;
  /// The same after the diagnostic lines for a value that could not be scanned as `format`.
  [[noreturn]] void FailToRead(std::string_view label, std::string_view format);

  /// The file and the section.
  std::string Where() const;
  /// The file, the section and the line that was read last.
  std::string Place() const;
  /// Refuses what was read last: Refuse(method, "a method from 1 to 4").
  template <typename Value>
  [[noreturn]] void Refuse(const Value& found, std::string_view expected,
                           ExitCode code = ExitCode::kControlFile) const {
    zoravi::Refuse(code, Place(), fmt::format("{}", found), expected);
  }

  const std::string& owner() const { return owner_; }

 private:
  template <typename Value>
  Value EndLine(std::optional<Value> value, std::string_view label, std::string_view format);

  std::string path_;
  std::string section_;
  std::string owner_;
  std::string_view free_text_;  // behind the last value
};

/// The compiled control file. It must outlive its section readers.
class ControlFile {
 public:
  ControlFile() = default;
  ControlFile(std::string path, std::string text)
      : path_(std::move(path)), text_(std::move(text)) {}

  /// The reader for the lines after the one whose first word is "[name]". `owner` is the object
  /// that reads them, as messages name it.
  std::optional<SectionReader> FindSection(std::string_view name, std::string_view owner) const;
  /// The same for a section that must be there.
  SectionReader Section(std::string_view name, std::string_view owner) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string text_;
};

}  // namespace zoravi
