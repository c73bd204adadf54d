/*
 * Turns a control file with symbols into plain text in two passes over the same source. The first
 * gathers the definitions and the second puts in their values, so an ordinary line may use a
 * symbol defined further down, while a definition can use only those above it. The result is
 * written beside the source and also handed on in memory.
 */
#include "config/control_file_compiler.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/base/files.h"
#include "framework/base/paths.h"

namespace zoravi {
namespace {

constexpr std::string_view kDefinition = "$set";
constexpr std::string_view kJoiner = "//";
constexpr std::string_view kRule =
    "\n-----------------------------------------------------------\n";
constexpr auto kNowhere = std::string_view::npos;

// The name keeps its leading "$", and the value has already been expanded.
struct Symbol {
  std::string name;
  std::string value;
};

/// Calls visit(line, number) for each line, its line end included.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  for (int number = 1; !text.empty(); ++number) {
    // When no line end is left, find gives the largest size and min cuts it to the last index.
    // "ab\ncd" gives the lengths 3 and 2.
    const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    visit(text.substr(0, length), number);
    text.remove_prefix(length);
  }
}

/// A comment takes one blank or tab before it along. A line that is all comment leaves nothing.
std::string WithoutComment(std::string_view line) {
  const std::size_t mark = line.find('#');
  if (mark == kNowhere) return std::string(line);
  if (mark == 0) return "";
  // The line end went with the comment and is put back, or the next line would be joined to this
  // one. "a = 1 # note" becomes "a = 1".
  return std::string(line.substr(0, IsSpace(line[mark - 1]) ? mark - 1 : mark)) + '\n';
}

/// `indent` stands before the text in the message about an undefined symbol.
std::string ExpandControlLine(std::string text, int line_number, const std::vector<Symbol>& symbols,
                              std::string_view indent) {
  // Definitions stay as they are, so that CompileControlText can tell them by their first
  // character.
  if (Contains(text, kDefinition)) return text;
  for (std::size_t use = text.find('$'); use != kNowhere; use = text.find('$', use)) {
    std::string_view name = *Scanner(text, use).Word();
    name = name.substr(0, name.find(kJoiner));
    // The first definition of a name wins; a later one with the same name has no effect.
    const auto symbol = std::find_if(symbols.begin(), symbols.end(),
                                     [&](const Symbol& known) { return known.name == name; });
    // A value that still holds "$" counts as undefined. The search resumes where the value was
    // inserted, so such a value would be taken for another use.
    if (symbol == symbols.end() || Contains(symbol->value, "$")) {
      Fail(ExitCode::kControlFile,
           "{0}\npossible error in control file!\n\nundefied symbol at line {1}:\n{2}{3}\n{0}",
           kRule, line_number, indent, text);
    }
    // With $y as 2001 and $m as 07, "$y//$m" becomes "2001//$m", then "2001//07", and "200107"
    // once the joiner is erased.
    text.replace(use, name.size(), symbol->value);
  }
  for (std::size_t at = text.find(kJoiner); at != kNowhere; at = text.find(kJoiner, at)) {
    text.erase(at, kJoiner.size());
  }
  return text;
}

/// Two symbols with one number are no cause for concern; two with one file name are.
bool MayRepeat(std::string_view value) {
  for (const std::string_view special : {"inf", "nan", "INF", "NAN", "Inf", "Nan"}) {
    if (Contains(value, special)) return true;
  }
  // Only a value that is a number from start to end may repeat: "10" may, "10.grd" draws the
  // warning.
  Scanner scanner(value);
  scanner.Double();
  return scanner.AtEnd();
}

void WarnOfDuplicates(const Symbol& symbol, const std::vector<Symbol>& earlier, std::ostream& out) {
  if (MayRepeat(symbol.value)) return;
  for (const Symbol& other : earlier) {
    if (other.value != symbol.value) continue;
    fmt::print(out,
               "\n------------------------ WARNING --------------------------\n"
               "\npossible error in control file!\n\n"
               "content of symbol {} is the same as symbol {}, \n (what is: {}).\n"
               "this may leed to collusions!\n{}",
               other.name, symbol.name, symbol.value, kRule);
  }
}

std::vector<Symbol> CollectSymbols(std::string_view source, std::ostream& out) {
  std::vector<Symbol> symbols;
  ForEachLine(source, [&](std::string_view line, int number) {
    if (line.starts_with('#') || !Contains(line, kDefinition)) return;
    Scanner words(line);
    words.Word();
    const std::optional<std::string_view> name = words.Word();
    words.Word();  // by custom "="
    const std::optional<std::string_view> word = words.Word();
    if (!word) return;
    // The search for a comment starts at the second character, so a value may itself begin with
    // "#".
    const std::string value(word->substr(0, word->find('#', 1)));
    const Symbol symbol{std::string(*name), ExpandControlLine(value, number, symbols, "")};
    // Compared before it is added, or each symbol would match itself.
    WarnOfDuplicates(symbol, symbols, out);
    symbols.push_back(symbol);
  });
  return symbols;
}

}  // namespace

std::string CompiledPath(std::string_view path) {
  const std::string_view stem = WithoutLastExtension(path);
  return fmt::format("{}.$$$", stem.empty() ? path : stem);
}

std::string CompileControlText(std::string_view source, std::ostream& out) {
  const std::vector<Symbol> symbols = CollectSymbols(source, out);
  std::string compiled;
  ForEachLine(source, [&](std::string_view line, int number) {
    const std::string expanded = ExpandControlLine(WithoutComment(line), number, symbols, " ");
    // After expansion only a definition can still begin with "$", since undefined symbols have
    // ended the run.
    if (!expanded.starts_with('$')) compiled += expanded;
  });
  return compiled;
}

ControlFile CompileControlFile(const std::string& path, std::ostream& out) {
  fmt::print(out, "compiling symbols in control file {}\n", path);
  const std::optional<std::string> source = ReadFile(path);
  if (!source) Fail(ExitCode::kControlFileNotOpened, "error opening {}\n", path);

  const std::string compiled_path = CompiledPath(path);
  // Checked before anything is written, or the user's source would be overwritten. A compiled copy
  // that does not exist yet only sets the error code and counts as different.
  if (std::error_code absent; std::filesystem::equivalent(path, compiled_path, absent)) {
    Refuse(ExitCode::kControlFileNotOpened, path,
           "a control file that its compiled copy would replace", "an extension other than .$$$");
  }
  // Compiled in full before the file is opened, so a faulty source leaves an earlier compiled copy
  // untouched.
  std::string text = CompileControlText(*source, out);
  const WriteStatus status = WriteFile(compiled_path, text);
  if (status == WriteStatus::kNotOpened) {
    Fail(ExitCode::kControlFileNotOpened, "error opening {}\n", compiled_path);
  }
  if (status != WriteStatus::kWritten) {
    Fail(ExitCode::kControlFileNotClosed, "error closing {}\n", compiled_path);
  }
  return ControlFile(compiled_path, std::move(text));
}

}  // namespace zoravi
