#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zoravi {

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool Contains(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

/// Reads words and numbers from a text that it does not own, as scanf would: white space, line ends
/// included, is passed over first, and a number ends at the first character that cannot continue it
/// ("1.5" read as an int gives 1 and leaves ".5"). "nan", "inf" and values beyond the range of the
/// type are no numbers. A read that fails consumes only the white space.
class Scanner {
 public:
  explicit Scanner(std::string_view text, std::size_t position = 0)
      : text_(text), position_(position) {}

  std::optional<int> Int();
  std::optional<std::int64_t> Int64();
  std::optional<float> Float();
  std::optional<double> Double();
  std::optional<std::string_view> Word();

  /// The rest of the current line without its line end, which is consumed too.
  std::string_view RestOfLine();
  /// Moves behind the next occurrence of `pattern`; stays and gives false when there is none.
  bool SkipPast(std::string_view pattern);
  void SkipSpace();

  bool AtEnd() const { return position_ == text_.size(); }
  std::string_view rest() const { return text_.substr(position_); }
  std::size_t position() const { return position_; }
  /// The line, counted from 1, of the last character consumed. Slow: meant for messages.
  int LineNumber() const;

 private:
  template <typename Number>
  std::optional<Number> Read();

  std::string_view text_;
  std::size_t position_;
};

}  // namespace zoravi
