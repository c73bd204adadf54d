/*
 * Reads inflows, abstractions and reservoirs, whose numbers the caller passes in, into plain
 * records. Apart from the search for the reservoir keys, the reader moves only forward, so the
 * order of the calls is the order of the values in the text. The mode of an inflow or abstraction
 * decides which values follow it. A missing number or file name is refused, while a channel value
 * that is present but not positive is replaced.
 */
#include "routing/descriptions/element_parsers.h"

#include <cmath>

namespace zoravi {
namespace {

constexpr double kLargestVolume = 1e18;  // m³, about that of the oceans

std::string FileInBrackets(ElementReader& reader, std::string_view what) {
  // The copy still stands before the word, so a refusal quotes what was there, such as ")", and
  // not what follows it.
  const ElementReader before = reader;
  const std::string_view name = reader.WordInBrackets();
  if (name.empty()) before.Refuse(what);
  return std::string(name);
}

void ParseShare(ElementReader& reader, AbstractionDescription& abstraction) {
  // Initializers in braces run from left to right, so the three numbers are read in the order
  // written here. Regrouping the fields would change which number each of them gets.
  abstraction.share = {.minimum_flow = reader.Float("the minimum flow"),
                       .fraction = reader.Float("the fraction to abstract"),
                       .capacity = reader.Float("the maximum abstraction")};
  const std::string_view unit = reader.WordInBrackets();
  // Any other unit, or none, leaves the flag false, and the limits then count as mm per step.
  abstraction.share_in_cubic_metres =
      Contains(unit, "m^3/s") || Contains(unit, "m3/s") || Contains(unit, "m3s");
}

void ParseFileKeys(ElementReader& reader, AbstractionDescription& abstraction) {
  const auto seek = [&](std::string_view key) {
    const std::string expected = fmt::format("\"{} =\"", key);
    if (!reader.SkipPast(key)) reader.Refuse(expected);
    reader.SeekValue(expected);
  };
  seek("input_file");
  abstraction.input_file = FileInBrackets(reader, "the name of the input file");
  seek("column");
  abstraction.column = reader.Int("the column of the input file");
  // Stops before the name of the output file, which ParseAbstraction reads as it does for the
  // other external modes.
  seek("output_file");
}

}  // namespace

ChannelParameters ParseChannel(ElementReader& reader) {
  const auto next = [&](std::string_view what, float fallback) {
    const float value = reader.NextValue(what);
    // A NaN fails this comparison too and gives the fallback.
    return value > 0 ? value : fallback;
  };
  ChannelParameters channel;
  CrossSection& shape = channel.shape;
  channel.k_main = next("the storage constant of the main channel", 0.01F);
  channel.k_flood = next("the storage constant of the flood plains", 0.01F);
  shape.main.width = next("the width of the main channel", 0.1F);
  shape.flood.width = next("the width of the flood plains", 0.1F);
  shape.bankfull_depth = next("the depth of the main channel", 0.1F);
  shape.main.strickler = next("the Strickler coefficient of the main channel", 1);
  shape.flood.strickler = next("the Strickler coefficient of the flood plains", 1);
  const float slope = reader.NextValue("the slope");
  // The root is stored, and the fallback is a root already: 0.0316 belongs to a slope of about
  // 0.001, while a given slope of 0.0025 becomes 0.05.
  shape.root_slope = slope > 0 ? std::sqrt(slope) : 0.0316F;
  channel.length = next("the channel length", 1);
  channel.area = next("the catchment area of the channel", 1e-6F);
  return channel;
}

InflowDescription ParseInflow(ElementReader& reader, int number) {
  InflowDescription inflow;
  inflow.place = reader.place();
  inflow.number = number;
  reader.SeekValue("the mode");
  const std::string_view mode = reader.Word("the mode");
  if (mode == "constant") {
    inflow.discharge = reader.Float("the constant discharge");
  } else if (mode == "intern") {
    inflow.mode = InflowMode::kInternal;
  } else if (mode == "extern") {
    inflow.mode = InflowMode::kFromFile;
    inflow.file = reader.Word("the name of the inflow file");
    inflow.start_line = reader.Int("the start row in the inflow file");
    inflow.column = reader.Int("the column of the inflow file");
  } else {
    Fail(ExitCode::kBadInflow, "the modus \"{}\" is not supported for inflow {}\n", mode, number);
  }
  // In each mode the channel comes last, so the values of the mode must have been read completely
  // by now.
  inflow.channel = ParseChannel(reader);
  return inflow;
}

AbstractionDescription ParseAbstraction(ElementReader& reader, int number) {
  AbstractionDescription abstraction;
  abstraction.place = reader.place();
  abstraction.number = number;
  reader.SeekValue("the mode");
  const std::string_view mode = reader.WordInBrackets();
  if (mode == "from_file") {
    abstraction.method = AbstractionMethod::kFromFile;
    ParseFileKeys(reader, abstraction);
  } else if (mode == "intern_with_rule" || mode == "extern_with_rule") {
    abstraction.method = AbstractionMethod::kRule;
  } else if (mode != "intern" && mode != "extern") {
    Fail(ExitCode::kBadAbstraction, "the modus \"{}\" is not supported for abstraction {}\n", mode,
         number);
  }
  // The two modes that begin with "intern" do without an output file; "from_file" counts as
  // external.
  abstraction.internal = mode.starts_with("intern");
  if (!abstraction.internal) {
    abstraction.output_file = FileInBrackets(reader, "the name of the output file");
  }
  // The numbers stand behind the file name: "extern out.dat 0.5 0.3 2 m^3/s" gives a minimum flow
  // of 0.5, a fraction of 0.3 and a capacity of 2, with both limits in m³/s.
  if (abstraction.method == AbstractionMethod::kShare) ParseShare(reader, abstraction);
  return abstraction;
}

/// The three keys may stand in any order.
ReservoirDescription ParseReservoir(ElementReader& reader, int number) {
  const auto seek = [&](std::string_view key, std::string_view name) {
    // Each search starts at the front again, since a key may stand before the one found last.
    reader.Rewind();
    if (reader.SkipPast(key)) return;
    Fail(ExitCode::kBadReservoir, "for reservoir {}: no \"{} =\" found!\n", number, name);
  };
  ReservoirDescription reservoir;
  reservoir.place = reader.place();
  reservoir.number = number;

  seek("file", "file");
  reader.SeekValue("the name of the output file");
  reservoir.output_file = reader.Word("the name of the output file");

  seek("V0", "V0");
  reader.SeekValue("the initial volume");
  reservoir.initial_volume = reader.Double("the initial volume");
  if (std::abs(reservoir.initial_volume) > kLargestVolume) {
    Refuse(ExitCode::kBadReservoir, reader.place(), fmt::format("{}", reservoir.initial_volume),
           fmt::format("an initial volume of at most {} m^3", kLargestVolume));
  }

  // Here the blank and the "=" belong to the key, so "C0=" is not found. Only the presence of the
  // key is required; its value is not read.
  seek("C0 =", "C0");
  return reservoir;
}

}  // namespace zoravi
