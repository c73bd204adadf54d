#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/base/error.h"
#include "framework/base/scanner.h"
#include "routing/descriptions/description_text.h"

namespace zoravi {

/// Reads the values of one element of a routing description. Each read is told `what` it expects,
/// and refuses the element when that is not there.
class ElementReader {
 public:
  /// `element` must outlive the reader. `code` is the exit code for a missing value.
  ElementReader(const DescriptionText& element, std::string place, ExitCode code)
      : element_(element), scanner_(element.text), place_(std::move(place)), code_(code) {}

  /// The number behind the keyword, which becomes part of the place.
  int Identify(std::string_view what, ExitCode code);

  int Int(std::string_view what) { return Require(scanner_.Int(), what); }
  float Float(std::string_view what) { return Require(scanner_.Float(), what); }
  double Double(std::string_view what) { return Require(scanner_.Double(), what); }
  std::string_view Word(std::string_view what) { return Require(scanner_.Word(), what); }
  /// The next word up to a ")"; it may be empty.
  std::string_view WordInBrackets();

  /// Moves behind the next `key` outside file names; stays and gives false when there is none.
  bool SkipPast(std::string_view key);
  /// Moves behind the next "=".
  void SeekValue(std::string_view what);
  /// The number behind the next "=".
  float NextValue(std::string_view what);
  void Rewind() { scanner_ = Scanner(element_.text); }

  std::string_view rest() const { return scanner_.rest(); }
  const std::string& place() const { return place_; }

  /// Refuses what stands next.
  [[noreturn]] void Refuse(std::string_view expected) const { Refuse(expected, code_); }
  [[noreturn]] void Refuse(std::string_view expected, ExitCode code) const;

 private:
  template <typename Value>
  Value Require(std::optional<Value> value, std::string_view what) const {
    if (!value) Refuse(what);
    return *value;
  }

  const DescriptionText& element_;
  Scanner scanner_;
  std::string place_;
  ExitCode code_;
};

/// Runs `work`. A failure whose message does not name `place` yet gets a line that does, so that
/// the fixed texts of the model, "no \"V0 =\" found!", also tell the subbasin and the element.
template <typename Work>
decltype(auto) AtPlace(const std::string& place, Work&& work) {
  try {
    return work();
  } catch (const ModelError& error) {
    if (Contains(error.what(), place)) throw;
    throw ModelError(error.code(), fmt::format("{}in {}\n", error.what(), place));
  }
}

}  // namespace zoravi
