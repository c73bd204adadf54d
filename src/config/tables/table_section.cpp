/*
 * Cuts a table section into entries without copying their text. The constructor takes the count,
 * NextLine gives the first line of an entry, and Block may extend that line up to a closing "}".
 */
#include "config/tables/table_section.h"

#include <utility>

namespace zoravi {

TableSection::TableSection(SectionReader section, ExitCode failure)
    : section_(std::move(section)), failure_(failure) {
  const std::string_view word = section_.Word().value_or("the end of the file");
  // A missing or unreadable count becomes -1 and is refused along with negative ones.
  count_ = Scanner(word).Int().value_or(-1);
  if (count_ < 0) section_.Refuse(word, "the number of entries, 0 or more", failure_);
  section_.RestOfLine();
}

EntryText TableSection::NextLine() {
  ++position_;
  const std::string_view line = ReadLine(fmt::format("entry {} of {}", position_, count_));
  return {.text = line,
          .position = position_,
          .where = section_.Where(),
          .line = section_.LineNumber()};
}

// Lines keep their line ends and follow each other in one text, so adding sizes is enough: 12 and
// 8 characters make a view of 20. This holds only for the line just read.
EntryText TableSection::Block(EntryText first_line) {
  EntryText block = std::move(first_line);
  const std::string closing = fmt::format("the \"}}\" that closes entry {}", position_);
  for (std::string_view line = block.text; !Contains(line, "}");) {
    line = ReadLine(closing);
    block.text = std::string_view(block.text.data(), block.text.size() + line.size());
  }
  return block;
}

std::string_view TableSection::ReadLine(std::string_view expected) {
  if (section_.AtEnd()) section_.Refuse("the end of the file", expected, failure_);
  const std::string_view rest = section_.rest();
  section_.RestOfLine();
  return rest.substr(0, rest.size() - section_.rest().size());
}

}  // namespace zoravi
