/*
 * Moves one position through a borrowed text. The number readers share Read, which skips white
 * space and advances further only on success.
 */
#include "framework/base/scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace zoravi {

template <typename Number>
std::optional<Number> Scanner::Read() {
  SkipSpace();
  const char* begin = text_.data() + position_;
  const char* const end = text_.data() + text_.size();
  // from_chars takes no leading "+", so it is skipped here, but not before "-", or "+-5" would
  // pass as -5.
  if (end - begin > 1 && begin[0] == '+' && begin[1] != '-') ++begin;

  Number value{};
  const std::from_chars_result result = std::from_chars(begin, end, value);
  if constexpr (std::is_floating_point_v<Number>) {
    if (result.ec == std::errc::result_out_of_range) {
      // from_chars leaves the value alone when out of range, so the wider type tells which way:
      // 1e-60 as a float is below 1 and gives the initial 0, 1e60 is refused. Whatever exceeds
      // even long double leaves the 1 and is refused.
      long double wide = 1;
      std::from_chars(begin, end, wide);
      if (std::abs(wide) >= 1) return std::nullopt;  // too large; what is too small reads as 0
    } else if (result.ec != std::errc() || !std::isfinite(value)) {
      return std::nullopt;
    }
  } else if (result.ec != std::errc()) {
    return std::nullopt;
  }
  position_ = result.ptr - text_.data();
  return value;
}

std::optional<int> Scanner::Int() { return Read<int>(); }
std::optional<std::int64_t> Scanner::Int64() { return Read<std::int64_t>(); }
std::optional<float> Scanner::Float() { return Read<float>(); }
std::optional<double> Scanner::Double() { return Read<double>(); }

std::optional<std::string_view> Scanner::Word() {
  SkipSpace();
  if (AtEnd()) return std::nullopt;
  const std::size_t begin = position_;
  while (!AtEnd() && !IsSpace(text_[position_])) ++position_;
  return text_.substr(begin, position_ - begin);
}

std::string_view Scanner::RestOfLine() {
  const std::string_view line = rest().substr(0, rest().find('\n'));
  // The 1 is for the line end; min covers a last line without one.
  position_ = std::min(position_ + line.size() + 1, text_.size());
  return line;
}

bool Scanner::SkipPast(std::string_view pattern) {
  const std::size_t found = text_.find(pattern, position_);
  if (found == std::string_view::npos) return false;
  position_ = found + pattern.size();
  return true;
}

void Scanner::SkipSpace() {
  while (!AtEnd() && IsSpace(text_[position_])) ++position_;
}

int Scanner::LineNumber() const {
  // Leaving out the last consumed character keeps a line end on its own line: after "a\n" the
  // answer is 1.
  const std::string_view before = text_.substr(0, position_ == 0 ? 0 : position_ - 1);
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace zoravi
