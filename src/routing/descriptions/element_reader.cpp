/*
 * Moves through one element by searching the copy without file names and reading values from the
 * text as written. Both strings have the same length, so a position in one holds in the other.
 */
#include "routing/descriptions/element_reader.h"

namespace zoravi {

int ElementReader::Identify(std::string_view what, ExitCode code) {
  const std::optional<int> number = scanner_.Int();
  if (!number) Refuse(what, code);
  // Added only once the number is read, so a refusal of the number itself names the place without
  // it.
  place_ += fmt::format(" {}", *number);
  return *number;
}

std::string_view ElementReader::WordInBrackets() {
  const std::string_view word = scanner_.Word().value_or("");
  return word.substr(0, word.find(')'));
}

bool ElementReader::SkipPast(std::string_view key) {
  Scanner search(element_.searchable, scanner_.position());
  // A failed search has not touched `scanner_` yet.
  if (!search.SkipPast(key)) return false;
  scanner_ = Scanner(element_.text, search.position());
  return true;
}

void ElementReader::SeekValue(std::string_view what) {
  if (!SkipPast("=")) zoravi::Refuse(code_, place_, "no further \"=\"", what);
}

float ElementReader::NextValue(std::string_view what) {
  SeekValue(what);
  return Float(what);
}

void ElementReader::Refuse(std::string_view expected, ExitCode code) const {
  const std::optional<std::string_view> word = Scanner(rest()).Word();
  zoravi::Refuse(code, place_, word ? fmt::format("\"{}\"", *word) : "the end of the element",
                 expected);
}

}  // namespace zoravi
