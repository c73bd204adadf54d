/*
 * Cuts text into pieces that are views into it, so the text has to outlive them. Quoted pieces
 * keep their quotes, and delimiters inside them don't cut.
 */
#include "config/tables/split_tokens.h"

#include <algorithm>

namespace zoravi {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

/// The position behind the quote that closes the one at `opening`, or the end of the text.
std::size_t EndOfQuotation(std::string_view text, std::size_t opening) {
  for (std::size_t at = opening + 1; at < text.size(); ++at) {
    const std::string_view before = text.substr(0, at);
    // A quote behind a single backslash belongs to the piece; behind two, the backslash is itself
    // escaped and the quote closes.
    const bool escaped = before.ends_with('\\') && !before.ends_with("\\\\");
    if (text[at] == '"' && !escaped) return at + 1;
  }
  return text.size();
}

}  // namespace

std::vector<std::string_view> SplitTokens(std::string_view text, std::string_view delimiters,
                                          TrailingPiece trailing) {
  const auto is_delimiter = [&](char c) { return delimiters.find(c) != kNone; };
  const bool keep_empty = trailing == TrailingPiece::kKeepEmpty;

  std::size_t begin = text.find_first_not_of(delimiters);
  // Text made up of delimiters alone gives no pieces, unless empty ones are kept: then "," gives
  // two, one from the loop and one from the end.
  if (begin == kNone && keep_empty) begin = 0;

  std::vector<std::string_view> pieces;
  while (begin < text.size()) {
    const std::size_t end = text[begin] == '"' && !is_delimiter('"')
                                ? EndOfQuotation(text, begin)
                                : std::min(text.find_first_of(delimiters, begin), text.size());
    pieces.push_back(text.substr(begin, end - begin));
    // Steps over one delimiter only, so "a,,b" gives "a", an empty piece and "b".
    begin = end + 1;
  }
  if (keep_empty && (text.empty() || is_delimiter(text.back()))) pieces.emplace_back();
  return pieces;
}

}  // namespace zoravi
