#pragma once

#include <string_view>
#include <vector>

namespace zoravi {

enum class TrailingPiece { kDrop, kKeepEmpty };

/// Cuts a text at each of the `delimiters`. Leading ones are passed over, and two in a row give an
/// empty piece. A piece that begins with a double quote runs to the closing one.
std::vector<std::string_view> SplitTokens(std::string_view text, std::string_view delimiters,
                                          TrailingPiece trailing = TrailingPiece::kDrop);

}  // namespace zoravi
