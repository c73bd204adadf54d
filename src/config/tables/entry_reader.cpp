/*
 * Finds and converts the values of one table entry and reports those that cannot be read. Row
 * items are taken in sequence from row_, while keyed values go through Find and ValueText, which
 * cuts out the text between "=" and ";". Take insists on a number, whereas Plain settles for 0.
 * Failures pass through Fail, which adds the table's title, the entry's code and the searched
 * text.
 */
#include "config/tables/entry_reader.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "config/tables/split_tokens.h"
#include "framework/base/numbers.h"

namespace zoravi {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

template <typename Number>
std::optional<Number> Scan(Scanner& scanner) {
  if constexpr (std::is_same_v<Number, int>) {
    return scanner.Int();
  } else if constexpr (std::is_same_v<Number, float>) {
    return scanner.Float();
  } else {
    return scanner.Double();
  }
}

}  // namespace

std::string_view FromOpeningBrace(std::string_view block) {
  // Without a brace, find gives npos, which substr would reject with an exception; the minimum
  // turns that into an empty view at the end of the block.
  return block.substr(std::min(block.find('{'), block.size()));
}

EntryReader::EntryReader(const TableKind& table, const EntryText& entry, std::string_view searched)
    : table_(table),
      where_(entry.where),
      first_line_(entry.line),
      entry_(entry.text),
      searched_(searched),
      row_(entry.text),
      code_(entry.position) {
  // Without a readable code, messages name the entry by its position, and the name stays empty.
  // Otherwise row_ now stands behind the name, where Next goes on.
  if (const std::optional<int> code = row_.Int()) {
    code_ = *code;
    name_ = row_.Word().value_or("");
  }
}

std::size_t EntryReader::Find(std::string_view key, Occurrence which) const {
  std::size_t found = kNone;
  // Each search resumes one character behind the last hit, so kLast ends with the last occurrence
  // and kFirst stops at once.
  for (std::size_t at = searched_.find(key); at != kNone; at = searched_.find(key, at + 1)) {
    // The one pair of keys of which the shorter would otherwise take the value of the longer.
    if (key == "ksat" && searched_.substr(at).starts_with("ksat_sarvik")) continue;
    found = at;
    if (which == Occurrence::kFirst) break;
  }
  return found;
}

// A key without its "=" would take the value of a key behind it, or read as 0.
std::string_view EntryReader::ValueText(std::string_view key, Occurrence which) const {
  const std::size_t at = Find(key, which);
  if (at == kNone) Fail();
  // Without a ";" the length is larger than what is left, and substr stops at the end of the text.
  // From "LAI = 1 2 3; Z0 = 4;" the key LAI yields " 1 2 3", so a short list cannot run on into
  // the next key.
  const std::string_view statement = searched_.substr(at, searched_.find(';', at) - at);
  const std::size_t equals = statement.find('=');
  if (equals == kNone) {
    const std::string_view line = statement.substr(0, statement.find('\n'));
    RefuseAt(LineOf(at), line.substr(0, line.find_last_not_of(" \t\r") + 1),
             fmt::format("\"=\" between {} and its value", key));
  }
  return statement.substr(equals + 1);
}

int EntryReader::LineOf(std::size_t at) const {
  // The searched text lies in the entry's.
  const std::string_view before = entry_.substr(0, searched_.data() - entry_.data() + at);
  return first_line_ + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

template <typename Number>
Number EntryReader::Plain(std::string_view key) const {
  Scanner value(ValueText(key));
  return Scan<Number>(value).value_or(0);
}

template <typename Number>
Number EntryReader::Take(Scanner& scanner, std::string_view label) const {
  if (const std::optional<Number> number = Scan<Number>(scanner)) return *number;
  // Asking for four numbers in "1 2 3" finds no further word and reports "too few values".
  Refuse(scanner.Word().value_or("too few values"), fmt::format("a number for {}", label));
}

// The bodies are in this source file but inline members of the header call them, so another Number
// type needs its lines here and a branch in Scan.
template int EntryReader::Plain(std::string_view) const;
template float EntryReader::Plain(std::string_view) const;
template double EntryReader::Plain(std::string_view) const;
template int EntryReader::Take(Scanner&, std::string_view) const;
template float EntryReader::Take(Scanner&, std::string_view) const;
template double EntryReader::Take(Scanner&, std::string_view) const;

std::vector<int> EntryReader::CountedList(std::string_view key, Occurrence which) const {
  std::vector<int> numbers;
  // The closing brace is a separator because a value without ";" reaches to the end of the block.
  // Neighbouring separators leave empty pieces, which are skipped.
  for (const std::string_view piece : SplitTokens(ValueText(key, which), " \t\r\n,}")) {
    Scanner item(piece);
    if (!piece.empty()) numbers.push_back(Take<int>(item, key));
  }
  return numbers;
}

std::vector<int> EntryReader::CommaList(std::string_view key) const {
  std::vector<int> numbers;
  for (const std::string_view piece : SplitTokens(ValueText(key), ",")) {
    // "3, x, 5" gives 3 and 5 here, while CountedList would refuse the x.
    if (const std::optional<int> number = Scanner(piece).Int()) numbers.push_back(*number);
  }
  return numbers;
}

void EntryReader::Fail(std::string_view reason) const {
  // The qualification is needed, as the member of the same name hides the function of the
  // namespace.
  zoravi::Fail(table_.failure, "{}{} code {}: some {} couldn't be read\n{}\n", reason, table_.title,
               code_, table_.contents, searched_);
}

void EntryReader::RefuseIfAbsurd(std::string_view key, float value) const {
  if (std::abs(value) > kLargestInputValue) {
    Refuse(fmt::format("{} = {:g}", key, value), "a value of at most 1e10 in size");
  }
}

void EntryReader::Refuse(std::string_view found, std::string_view expected) const {
  RefuseAt(first_line_, found, expected);
}

void EntryReader::RefuseAt(int line, std::string_view found, std::string_view expected) const {
  try {
    // The refusal is caught at once so that its text can go in front of the table's general
    // message in a single error.
    zoravi::Refuse(table_.failure, fmt::format("{}, line {}", where_, line), found, expected);
  } catch (const ModelError& refusal) {
    Fail(refusal.what());
  }
}

}  // namespace zoravi
