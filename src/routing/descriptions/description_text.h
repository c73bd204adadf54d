#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/input/control_file.h"

// Finding the routing descriptions in their section. Their syntax is loose: a keyword counts
// wherever it stands, even inside a word, except in a file name.

namespace zoravi {

/// A piece of the section.
struct DescriptionText {
  std::string_view text;
  std::string searchable;  // the same with its file names blotted out
  int first_line = 0;

  /// From `begin` up to `end`.
  DescriptionText Slice(std::size_t begin, std::size_t end) const;
};

/// Overlapping matches count.
int CountKeyword(std::string_view text, std::string_view keyword);

/// The rest of `section`, up to the first line that has no keyword or starts another section.
DescriptionText FindDescriptionLines(const SectionReader& section);

/// Each line with "TG" starts a description. There are none unless the first line does.
std::vector<DescriptionText> SplitDescriptions(const DescriptionText& lines);

/// The elements of one kind, each from behind its keyword up to the next element.
std::vector<DescriptionText> FindElements(const DescriptionText& description,
                                          std::string_view keyword);
/// What stands before the first element.
DescriptionText HeadOf(const DescriptionText& description);

}  // namespace zoravi
