/*
 * Cuts the routing section into descriptions, and these into heads and elements, by searching for
 * keywords. It works on two parallel strings: the text as written and a copy in which file names
 * are overwritten with underscores, so that a name such as SPOOL.dat starts no element. Both have
 * the same length, and an offset found in the copy is used in the text unchanged. The lines have
 * to be found first, then split into descriptions, and these are then searched for elements.
 */
#include "routing/descriptions/description_text.h"

#include <algorithm>
#include <array>

namespace zoravi {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;
constexpr std::size_t kLineLimit = 1200;  // characters
// No keyword is the beginning of another, so the order of the search does not matter.
constexpr std::array<std::string_view, 5> kElementKeywords{"OL", "SUMTRIB", "ZL", "AL", "SP"};

/// The keyword of the element that `text` begins with; empty when there is none.
std::string_view LeadingKeyword(std::string_view text) {
  for (const std::string_view keyword : kElementKeywords) {
    if (text.starts_with(keyword)) return keyword;
  }
  return {};
}

/// The length of the text when no element follows.
std::size_t NextElement(std::string_view text, std::size_t position) {
  while (position < text.size() && LeadingKeyword(text.substr(position)).empty()) ++position;
  return position;
}

/// Whether the value that `scanner` stands before is, or leads to, a file name; if so, it is moved
/// there. `label` is the text before the "=", back to the previous one.
bool MoveToFileName(Scanner& scanner, std::string_view element, std::string_view label) {
  // A label starts with the keyword only up to the first "=" behind it, because later labels begin
  // at an "=". That first value is the mode, and a file name follows it in the two external modes.
  const bool is_mode = (element == "ZL" || element == "AL") && label.starts_with(element);
  if (!is_mode) return (element == "AL" || element == "SP") && Contains(label, "file");
  const std::optional<std::string_view> mode = scanner.Word();
  return mode == "extern" || mode == "extern_with_rule";
}

std::string BlotOutFileNames(std::string_view text) {
  std::string blotted(text);
  std::string_view element;
  std::size_t label = 0;
  for (std::size_t at = 0; at < blotted.size(); ++at) {
    // Keywords are sought in the copy, so those inside a name already blotted out are passed over,
    // while the scanner reads the name itself from the original.
    const std::string_view view = blotted;
    if (const std::string_view keyword = LeadingKeyword(view.substr(at)); !keyword.empty()) {
      element = keyword;
      label = at;
    } else if (view.substr(at).starts_with("TG")) {
      // Ends the element before, so that an "=" in the next head is not taken for one of its
      // labels.
      element = {};
    } else if (view[at] == '=') {
      Scanner scanner(text, at + 1);
      if (MoveToFileName(scanner, element, view.substr(label, at - label))) {
        std::string_view name = scanner.Word().value_or("");
        const std::size_t begin = scanner.position() - name.size();
        // The bracket may close right behind the name: of "out.dat)" only the first seven
        // characters are replaced.
        if (element == "AL") name = name.substr(0, name.find(')'));
        blotted.replace(begin, name.size(), name.size(), '_');
      }
      label = at;
    }
  }
  return blotted;
}

std::string_view UpToNextSection(std::string_view text) {
  Scanner scanner(text);
  while (!scanner.AtEnd()) {
    const std::size_t begin = scanner.position();
    if (Scanner(scanner.RestOfLine()).Word().value_or("").starts_with('[')) {
      return text.substr(0, begin);
    }
  }
  return text;
}

[[noreturn]] void FailAtEndOfFile(ExitCode code) {
  Fail(code, "error reading a routing description from control file! (eof reached).\n");
}

}  // namespace

DescriptionText DescriptionText::Slice(std::size_t begin, std::size_t end) const {
  // A piece that starts within a line gets the number of that line: with `first_line` 10 and two
  // newlines before `begin` it is 12.
  const auto lines_before = std::count(text.begin(), text.begin() + begin, '\n');
  return {text.substr(begin, end - begin), searchable.substr(begin, end - begin),
          first_line + static_cast<int>(lines_before)};
}

int CountKeyword(std::string_view text, std::string_view keyword) {
  int count = 0;
  for (auto at = text.find(keyword); at != kNowhere; at = text.find(keyword, at + 1)) ++count;
  return count;
}

DescriptionText FindDescriptionLines(const SectionReader& section) {
  if (section.AtEnd()) FailAtEndOfFile(ExitCode::kNoRoutingDescription);
  const std::string_view text = UpToNextSection(section.rest());
  const DescriptionText rest{text, BlotOutFileNames(text), section.LineNumber() + 1};

  Scanner lines(rest.searchable);
  while (!lines.AtEnd()) {
    const std::size_t begin = lines.position();
    const std::string_view line = lines.RestOfLine();
    // This is the regular end. It is tested before the length, so the line that ends the
    // descriptions may be long or lack its newline.
    if (!Contains(line, "TG") && NextElement(line, 0) == line.size()) return rest.Slice(0, begin);
    // A line of 1199 characters already fails, and so does one that the end of the text cuts off
    // before its newline.
    if (line.size() >= kLineLimit - 1 || text[lines.position() - 1] != '\n') {
      Fail(ExitCode::kRoutingLineTooLong, "string is too long (max. {} chars):\n{}\n", kLineLimit,
           text.substr(begin, std::min(line.size(), kLineLimit - 1)));
    }
  }
  // Equal sizes mean that no section header followed, so descriptions that run to the very end are
  // refused.
  if (text.size() == section.rest().size()) FailAtEndOfFile(ExitCode::kRoutingInput);
  return rest;
}

std::vector<DescriptionText> SplitDescriptions(const DescriptionText& lines) {
  std::vector<DescriptionText> descriptions;
  Scanner scanner(lines.searchable);
  std::size_t begin = 0;
  for (int number = lines.first_line; !scanner.AtEnd(); ++number) {
    const std::size_t line_begin = scanner.position();
    if (Contains(scanner.RestOfLine(), "TG")) {
      begin = line_begin;
      descriptions.push_back({.text = {}, .searchable = {}, .first_line = number});
    }
    if (descriptions.empty()) break;
    // The view is widened line by line from the "TG" line, and the copy grows by the same
    // characters, which keeps their offsets equal.
    descriptions.back().text = lines.text.substr(begin, scanner.position() - begin);
    descriptions.back().searchable.append(lines.searchable, line_begin,
                                          scanner.position() - line_begin);
  }
  return descriptions;
}

std::vector<DescriptionText> FindElements(const DescriptionText& description,
                                          std::string_view keyword) {
  std::vector<DescriptionText> elements;
  for (Scanner scanner(description.searchable); scanner.SkipPast(keyword);) {
    const std::size_t begin = scanner.position();
    // An element ends at the next keyword of whichever kind; when that follows at once, the piece
    // is empty.
    elements.push_back(description.Slice(begin, NextElement(description.searchable, begin)));
  }
  return elements;
}

DescriptionText HeadOf(const DescriptionText& description) {
  return description.Slice(0, NextElement(description.searchable, 0));
}

}  // namespace zoravi
