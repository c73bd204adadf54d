#pragma once

#include <string>
#include <string_view>

namespace zoravi {

/// Keeps the character at `start` and the `count` after it. A negative argument changes nothing.
inline std::string& CutSubstring(std::string& text, int start, int count) {
  if (start < 0 || count < 0) return text;
  text.erase(0, start);
  return text = text.substr(0, static_cast<std::size_t>(count) + 1);
}

/// The offset of the first occurrence. 0 means "at the start" as well as "nowhere".
constexpr int FindSubstring(std::string_view text, std::string_view pattern) {
  const std::size_t offset = text.find(pattern);
  return offset == std::string_view::npos ? 0 : static_cast<int>(offset);
}

}  // namespace zoravi
