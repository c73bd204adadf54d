/*
 * Turns the section [substance_transport] into a checked list of TracerInfo. The constructor reads
 * the count first and then takes one line of the section per substance, wrapped in a SubstanceLine
 * that looks its items up by key word. The name is shortened and compared with those already
 * stored before the other properties are read. A missing or unusable item ends the run through
 * Fail, so an entry is stored once all its items have been read.
 */
#include "config/substances/substance_configuration.h"

#include <fmt/ostream.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace zoravi {
namespace {

// ReadCount spells this number out in its message, so the two have to change together.
constexpr int kMostSubstances = 9;
constexpr ExitCode kBad = ExitCode::kBadSubstance;

/// The count is written as in C: 010 is octal and 0x8 hexadecimal.
int ReadCount(SectionReader& section) {
  const std::string word(Scanner(section).Word().value_or(""));
  char* end = nullptr;
  const long count = std::strtol(word.c_str(), &end, 0);
  // When strtol finds no number it leaves end at the start of the word, which covers an empty word
  // too. A count of 012 is read as 10 and so exceeds the limit.
  if (end == word.c_str()) section.FailToRead(" number of tracers in ", "%i");
  if (count > kMostSubstances) {
    Fail(ExitCode::kTooManySubstances,
         "not more than 9 tracer species are allowed at one time (they need a very lot of "
         "memory!)\n");
  }
  // The rest of the count's line is dropped, so that the constructor's next RestOfLine gives the
  // first substance.
  section.SkipSpace();
  section.RestOfLine();
  // A negative count becomes 0, and the constructor then reads no substance line.
  return static_cast<int>(std::max(count, 0L));
}

/// The line of one substance. Each item is found by its key word, wherever that stands.
class SubstanceLine {
 public:
  // Keeps a view of the text and no copy, so the section's text must outlive this object.
  SubstanceLine(std::string_view text, int number, int count)
      : text_(text), number_(number), count_(count) {}

  // Brings the name to exactly three characters: "Cl" becomes "cl_" and "Tritium" becomes "tri".
  // Names that differ only after the third character therefore clash in CheckNameIsNew.
  std::string Name() const {
    std::string name(Scanner(text_).Word().value_or(""));
    name.resize(3, '_');
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
  }

  void ReadProperties(TracerInfo& substance) const {
    substance.radioactive = Is("radioactive");
    // A substance that does not decay needs no half_time and keeps the -9999 of TracerInfo.
    if (substance.radioactive) substance.half_life = HalfLife();
    substance.evaporating = Is("evaporating");
    substance.min_concentration = Require(Concentration("min_conc").Double(), "min_conc", "\n");
    substance.max_concentration = MaxConcentration();
    substance.soil_start = Require(Concentration("soilini").Double(), "soilini");
    substance.groundwater_start = Require(Concentration("gwini").Double(), "gwini");
    substance.statcode = Require(Item("statcode").Int(), "statcode");
    substance.write_code = Require(Item("gridcode").Int(), "gridcode");
    substance.path = Require(Item("path").Word(), "path");
    substance.statistic_extension = Require(Item("statext").Word(), "statext");
    substance.grid_extension = Require(Item("gridext").Word(), "gridext");
  }

 private:
  [[noreturn]] void FailOn(std::string_view key, std::string_view reason) const {
    Fail(kBad, "\nerror reading {} for tracer {}{}", key, number_, reason);
  }

  template <typename Value>
  Value Require(std::optional<Value> value, std::string_view key,
                std::string_view reason = "!\n") const {
    if (!value) FailOn(key, reason);
    return *value;
  }

  bool Is(std::string_view property) const {
    // The negated word is tested first because it contains the plain one: "non_evaporating" would
    // otherwise count as "evaporating".
    if (Contains(text_, fmt::format("non_{}", property))) return false;
    if (Contains(text_, property)) return true;
    // A count larger than the number of substance lines brings a foreign line here, hence the hint
    // in the message.
    FailOn("parameters", fmt::format(":\n need a key word \"{0}\" or \"non_{0}\"\n"
                                     "(may be, the number of tracers ({1}) is wrong?\n",
                                     property, count_));
  }

  /// Stands behind the first "=" after `key`, which the line holds.
  Scanner BehindEqualsSign(std::string_view key) const {
    Scanner scanner(text_, text_.find(key));
    if (!scanner.SkipPast("=")) FailOn(key, fmt::format(": no \"{} =\" found!\n", key));
    return scanner;
  }

  static std::string NeedKey(std::string_view key) {
    return fmt::format(":\nneed a key word \"{} = xxxx\"\n", key);
  }

  Scanner Concentration(std::string_view key) const {
    // BehindEqualsSign uses the position of the key without testing it, so the key is checked here
    // first.
    if (!Contains(text_, key)) FailOn("parameters", NeedKey(key));
    return BehindEqualsSign(key);
  }

  /// These keys have exactly one blank before their "=".
  Scanner Item(std::string_view key) const {
    Scanner scanner(text_);
    if (!scanner.SkipPast(fmt::format("{} =", key))) FailOn(key, NeedKey(key));
    return scanner;
  }

  double HalfLife() const {
    constexpr std::string_view kKey = "half_time";
    if (!Contains(text_, kKey)) {
      Fail(kBad, "\n error in tracer_info_table tracer {}: need a \"{} = xxxx d\" sequence!\n",
           number_, kKey);
    }
    Scanner scanner = BehindEqualsSign(kKey);
    const double days = Require(scanner.Double(), kKey, "\n");
    if (Require(scanner.Word(), kKey, "\n") != "d") FailOn(kKey, ": no \"d\" for measure found!\n");
    // DecayFactor divides by the half-life, so 0 must not get through.
    if (days <= 0) {
      Fail(kBad, "\n error in {} for tracer {}: must be greater than 0!\n", kKey, number_);
    }
    return days;
  }

  /// Any word after the number is its unit. Without a number the maximum is 0.
  double MaxConcentration() const {
    Scanner scanner = Concentration("max_conc");
    const std::optional<double> maximum = scanner.Double();
    if (!maximum) return 0;
    const std::string_view unit = scanner.Word().value_or("kg/kg");
    if (unit != "mg/l" && unit != "g/l" && unit != "kg/kg" && unit != "Kg/Kg") {
      FailOn("max_conc", fmt::format(":\nwrong measure (only mg/l, g/l or kg/kg resp. no measure "
                                     "are allowed!)\nread here: {}\n",
                                     unit));
    }
    // The unit is checked but neither stored nor applied: "5 g/l" and "5 kg/kg" both give 5.
    return *maximum;
  }

  std::string_view text_;
  int number_;
  int count_;
};

void CheckNameIsNew(std::string_view name, const std::vector<TracerInfo>& earlier) {
  for (std::size_t index = 0; index < earlier.size(); ++index) {
    if (earlier[index].name != name) continue;
    // The new substance is not stored yet, so its number, counted from 1, is the size of the list
    // plus 1.
    Fail(ExitCode::kSubstanceNamesClash,
         "\n\n----------- ERROR in substance_transport ---------\n\n"
         "substance #{0} and substance #{1} have the same\n"
         "first 3 chars (lowercase) in its name ({2} <-> {2})\n\n"
         "--------------------------------------------------\n",
         earlier.size() + 1, index + 1, name);
  }
}

}  // namespace

SubstanceConfiguration::SubstanceConfiguration(const ControlFile& control, std::ostream& out) {
  SectionReader section = control.Section("substance_transport", "tracer_ini");
  const int count = ReadCount(section);
  for (int number = 1; number <= count; ++number) {
    fmt::print(out, "reading parameters for tracer {} ...", number);
    const SubstanceLine line(section.RestOfLine(), number, count);
    TracerInfo substance;
    substance.name = line.Name();
    CheckNameIsNew(substance.name, substances);
    line.ReadProperties(substance);
    substances.push_back(std::move(substance));
    fmt::print(out, "done.\n");
  }
}

}  // namespace zoravi
