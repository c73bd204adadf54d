/*
 * Finds a bracketed section in the control file text and reads its values by position. FindSection
 * walks the lines and gives a scanner that stands behind the heading line to a SectionReader. Each
 * Read function takes one word from that scanner and passes it to EndLine, which moves on to the
 * next line or ends the read through FailToRead. Calls must therefore come in the order of the
 * lines in the section.
 */
#include "framework/input/control_file.h"

#include <fmt/format.h>

namespace zoravi {
namespace {

std::string NotFound(std::string_view what, std::string_view where) {
  return fmt::format("error in control file, {}{}not found!\n", what, where);
}

}  // namespace

template <typename Value>
Value SectionReader::EndLine(std::optional<Value> value, std::string_view label,
                             std::string_view format) {
  // FailToRead does not return, so the value is present when it is dereferenced below.
  if (!value) FailToRead(label, format);
  free_text_ = RestOfLine();
  return *value;
}

int SectionReader::ReadInt(std::string_view label) { return EndLine(Int(), label, "%d"); }
std::int64_t SectionReader::ReadInt64(std::string_view label) {
  return EndLine(Int64(), label, "%ld");
}
float SectionReader::ReadFloat(std::string_view label) { return EndLine(Float(), label, "%f"); }
double SectionReader::ReadDouble(std::string_view label) { return EndLine(Double(), label, "%lf"); }
std::string SectionReader::ReadWord(std::string_view label) {
  return std::string(EndLine(Word(), label, "%s"));
}

void SectionReader::ControlFileError(std::string_view label) const {
  throw ModelError(ExitCode::kControlFile, NotFound(label, owner_));
}

void SectionReader::FailToRead(std::string_view label, std::string_view format) {
  // Takes the word at which the read stopped: the message shows status 0 when there is one and -1
  // when no word is left.
  const std::optional<std::string_view> next_word = Word();
  Fail(ExitCode::kControlFile,
       "--> In .\n"
       " Status of read statement: {}\n"
       "     Format of input read: {}\n"
       "                   string: {}\n"
       "                     &val: {} or direct as var: {}\n\n"
       "  Next line in Zoravi control file: \n{}\n\n\n{}",
       next_word ? 0 : -1, format, free_text_.substr(0, 1), fmt::ptr(this), fmt::ptr(&next_word),
       next_word.value_or(""), NotFound(label, owner_));
}

std::string SectionReader::Where() const {
  return fmt::format("{}, section [{}]", path_, section_);
}

std::string SectionReader::Place() const {
  return fmt::format("{}, line {}", Where(), LineNumber());
}

std::optional<SectionReader> ControlFile::FindSection(std::string_view name,
                                                      std::string_view owner) const {
  const std::string head = fmt::format("[{}]", name);
  Scanner scanner(text_);
  while (const std::optional<std::string_view> word = scanner.Word()) {
    // The line is left before its word is compared, so that the reader starts on the first line of
    // the section. Of two equal headings the first wins.
    if (!scanner.SkipPast("\n")) break;
    if (*word == head) return SectionReader(scanner, path_, name, owner);
  }
  return std::nullopt;
}

SectionReader ControlFile::Section(std::string_view name, std::string_view owner) const {
  if (std::optional<SectionReader> section = FindSection(name, owner)) return std::move(*section);
  // NotFound puts no space between its parts: for the name "soil" the message ends in
  // "[soil](EOF)not found!".
  throw ModelError(ExitCode::kControlFile, NotFound(fmt::format("[{}]", name), "(EOF)"));
}

}  // namespace zoravi
