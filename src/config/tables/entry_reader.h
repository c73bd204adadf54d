#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/table_section.h"

namespace zoravi {

/// How a table reports an entry that cannot be read.
struct TableKind {
  std::string_view title;
  std::string_view contents;  // what the message calls the values
  ExitCode failure;
};

/// The part of a block that holds its keys: from the first "{" on.
std::string_view FromOpeningBrace(std::string_view block);

/// Takes the values out of one entry of a parameter table. Those of a one-line row follow each
/// other; those of a block are written "key = value;". A key is plain text and is also found inside
/// a longer word. A key without a fallback is mandatory, and a key without its "=" is refused.
///
/// Number is int, float or double.
class EntryReader {
 public:
  enum class Occurrence { kFirst, kLast };

  /// Reads the code and the name. Keys are looked for in `searched`, which messages also show.
  EntryReader(const TableKind& table, const EntryText& entry, std::string_view searched);

  int code() const { return code_; }
  /// Empty when the code or the name cannot be read.
  const std::string& name() const { return name_; }
  std::string_view searched() const { return searched_; }

  /// The next item of a row.
  template <typename Number>
  Number Next(std::string_view label) {
    return Take<Number>(row_, label);
  }
  bool NextIsNumber() const { return Scanner(row_).Float().has_value(); }

  bool Has(std::string_view key) const { return Contains(searched_, key); }
  std::string_view ValueText(std::string_view key, Occurrence which = Occurrence::kFirst) const;

  /// The number that the value begins with, or 0.
  template <typename Number>
  Number Plain(std::string_view key) const;
  template <typename Number>
  Number Plain(std::string_view key, Number fallback) const {
    return Has(key) ? Plain<Number>(key) : fallback;
  }

  /// The number that the value must begin with.
  template <typename Number>
  Number FirstItem(std::string_view key) const {
    return FixedList<Number>(key, 1).front();
  }
  template <typename Number>
  Number FirstItem(std::string_view key, Number fallback) const {
    return Has(key) ? FirstItem<Number>(key) : fallback;
  }

  /// The first `count` numbers of the value, which must have them.
  template <typename Number>
  std::vector<Number> FixedList(std::string_view key, std::size_t count,
                                Occurrence which = Occurrence::kFirst) const {
    Scanner value(ValueText(key, which));
    std::vector<Number> numbers(count);
    for (Number& number : numbers) number = Take<Number>(value, key);
    return numbers;
  }
  /// All integers of the value, which must hold nothing else.
  std::vector<int> CountedList(std::string_view key, Occurrence which = Occurrence::kFirst) const;
  /// The integer at the start of each piece between commas; pieces without one are dropped.
  std::vector<int> CommaList(std::string_view key) const;

  /// Ends the run with `reason`, which brings its line ends, and the table's general message.
  [[noreturn]] void Fail(std::string_view reason = "") const;
  [[noreturn]] void Refuse(std::string_view found, std::string_view expected) const;
  /// Refuses a value beyond kLargestInputValue in size.
  void RefuseIfAbsurd(std::string_view key, float value) const;

 private:
  template <typename Number>
  Number Take(Scanner& scanner, std::string_view label) const;
  std::size_t Find(std::string_view key, Occurrence which) const;
  /// The line in the file of `at` in the searched text.
  int LineOf(std::size_t at) const;
  [[noreturn]] void RefuseAt(int line, std::string_view found, std::string_view expected) const;

  TableKind table_;
  std::string where_;
  int first_line_;  // of the entry
  std::string_view entry_;
  std::string_view searched_;
  Scanner row_;
  int code_;
  std::string name_;
};

}  // namespace zoravi
