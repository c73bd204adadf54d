/*
 * Turns the lines of a routing section into one RoutingDescription for each TG, in the order in
 * which they are split. Parse reads the head of a description first and then its elements kind by
 * kind, since the checks on tributaries need the code of the subbasin and the tributaries found so
 * far. Codes of subbasins are looked up in the zone list and stored with their index. The numbers
 * of inflows are claimed across all descriptions, so that state outlives the single description.
 */
#include "routing/descriptions/description_parser.h"

#include <fmt/ostream.h>

#include "routing/descriptions/element_parsers.h"

namespace zoravi {

// The number of ZL elements in the section fixes how many inflow numbers there are to claim, and
// with it the highest one allowed.
DescriptionParser::DescriptionParser(const SectionReader& section, std::string_view control_path,
                                     const ZoneList& subbasins)
    : control_path_(control_path),
      module_(section.owner()),
      subbasins_(subbasins),
      lines_(FindDescriptionLines(section)),
      claimed_inflows_(Count("ZL")) {}

void DescriptionParser::PrintCounts(std::ostream& out) const {
  int descriptions = 0;
  for (Scanner lines(lines_.searchable); lines.SkipPast("TG"); lines.RestOfLine()) ++descriptions;
  const int single = Count("OL");
  // Each "&" adds a source to a SUMTRIB but no channel. One OL and one "SUMTRIB 40&50" make 1 + 2
  // = 3 tributaries, but only 2 routing channels.
  const int summed = Count("SUMTRIB") + Count("&");
  fmt::print(out,
             "number inbetween areas (routings)    : {}\n"
             "number tributaries  total      (OL)  : {}\n"
             " - flowing into another at the end   : {}\n"
             " - flowing into another at the start : {}\n"
             "so the total of routingchannels is   : {}\n"
             "number of inflows              (ZL)  : {}\n"
             "number of abstractions         (AL)  : {}\n"
             "number reservoirs              (SP)  : {}\n",
             descriptions, single + summed, single, summed, single + Count("SUMTRIB"), Count("ZL"),
             Count("AL"), Count("SP"));
}

// Meant to run once for each parser: the claims on inflow numbers are not cleared, so a second
// call would refuse the numbers that the first one took.
std::vector<RoutingDescription> DescriptionParser::Parse(std::ostream& out) {
  std::vector<RoutingDescription> descriptions;
  for (const DescriptionText& text : SplitDescriptions(lines_)) {
    // Printed before the description is parsed, so that when one is refused, its number is the
    // last in the output.
    fmt::print(out, "routing description {}\n", descriptions.size() + 1);
    const DescriptionText head = HeadOf(text);
    descriptions.push_back(AtPlace(Place(head, "TG"), [&] { return ParseHead(head); }));
    // The reference to the last description stays valid, as nothing is added to the vector until
    // its elements are done.
    ParseElements(text, descriptions.back());
  }
  return descriptions;
}

RoutingDescription DescriptionParser::ParseHead(const DescriptionText& text) const {
  ElementReader reader(text, Place(text, "TG"), ExitCode::kControlFile);
  if (!reader.SkipPast("TG")) reader.Refuse("\"TG\" before the elements of its line");
  const int code = reader.Identify("the code of a subbasin", ExitCode::kUnknownSubbasin);
  const std::optional<int> index = subbasins_.IndexOf(code);
  if (!index) Fail(ExitCode::kUnknownSubbasin, "there is no subbasin with code {}\n", code);

  RoutingDescription description;
  description.place = reader.place();
  description.subbasin = {code, *index};
  reader.Rewind();
  description.area = reader.NextValue("the area");
  description.divisor = reader.NextValue("the divisor of the area");
  // The divisor divides the area to which the outlet's flow in mm refers: an area of 420 km² with
  // a divisor of 2 gives 210 km². Zero or a negative value would leave no usable area.
  if (description.divisor <= 0) {
    Refuse(ExitCode::kUnknownSubbasin, description.place, fmt::format("{}", description.divisor),
           "a divisor above 0");
  }
  return description;
}

// Collects the elements by kind, whatever their order across kinds in the text: OL, SUMTRIB, ZL,
// AL, SP. Within a kind they keep the order in which FindElements returns them.
void DescriptionParser::ParseElements(const DescriptionText& text,
                                      RoutingDescription& description) {
  // `code` becomes the exit code of the element's reader, so each kind of element is refused with
  // its own.
  const auto for_each = [&](std::string_view keyword, ExitCode code, const auto& parse) {
    const std::string name = fmt::format("TG {}, {}", description.subbasin.code, keyword);
    for (const DescriptionText& element : FindElements(text, keyword)) {
      ElementReader reader(element, Place(element, name), code);
      AtPlace(reader.place(), [&] { parse(reader); });
    }
  };
  // OL before SUMTRIB gives the order that RoutingDescription promises for its tributaries. Each
  // is added before the next is parsed, because CheckedSource counts them for its message.
  for (const bool summed : {false, true}) {
    for_each(summed ? "SUMTRIB" : "OL", ExitCode::kControlFile, [&](ElementReader& reader) {
      description.tributaries.push_back(ParseTributary(reader, summed, description));
    });
  }
  for_each("ZL", ExitCode::kBadInflow, [&](ElementReader& reader) {
    // The claim is an argument, so the number has been read and checked before ParseInflow reads
    // on from the same reader.
    description.inflows.push_back(ParseInflow(reader, ClaimInflowNumber(reader)));
    // Taken after the inflow has been added, so it counts from 1. Unlike the number, it starts
    // afresh in each subbasin.
    description.inflows.back().position = static_cast<int>(description.inflows.size());
  });
  for_each("AL", ExitCode::kBadAbstraction, [&](ElementReader& reader) {
    const int number = reader.Identify("the number of the abstraction", ExitCode::kBadAbstraction);
    description.abstractions.push_back(ParseAbstraction(reader, number));
  });
  for_each("SP", ExitCode::kBadReservoir, [&](ElementReader& reader) {
    const int number = reader.Identify("the number of the reservoir", ExitCode::kBadReservoir);
    description.reservoirs.push_back(ParseReservoir(reader, number));
  });
}

TributaryDescription DescriptionParser::ParseTributary(
    ElementReader& reader, bool summed, const RoutingDescription& description) const {
  const int first = reader.Identify("the code of a subbasin", ExitCode::kUnknownSubbasin);
  std::vector<SubbasinId> sources{CheckedSource(first, description)};
  // Only an "&" ahead of the first "(" or "=" joins sources; one further on belongs to the values.
  // When there is no "&" left, find returns npos, which is less than no position, and the loop
  // ends.
  while (summed && reader.rest().find('&') < reader.rest().find_first_of("(=")) {
    reader.SkipPast("&");
    // A scanner of its own reads the code, so the reader stays just behind the "&". In "40&50 (",
    // 50 is read this way, and the next search finds no further "&".
    const std::optional<int> code = Scanner(reader.rest()).Int();
    if (!code) reader.Refuse("the code of a subbasin after \"&\"", ExitCode::kUnknownSubbasin);
    sources.push_back(CheckedSource(*code, description));
  }
  return {reader.place(), summed, std::move(sources), ParseChannel(reader)};
}

// Gives a code its index, and refuses one that is not in the zone list or that is the subbasin
// being described, whose outflow would run back into itself.
SubbasinId DescriptionParser::CheckedSource(int code, const RoutingDescription& description) const {
  const std::optional<int> index = subbasins_.IndexOf(code);
  if (!index) {
    Fail(ExitCode::kUnknownSubbasin,
         "there cant be a tributary with code {} for no subbasin (according to zones)\n", code);
  }
  if (code == description.subbasin.code) {
    // The tributary's number is one more than those already stored: the third is checked while two
    // are in the list.
    Fail(ExitCode::kUnknownSubbasin,
         "subbasin {0}: code of tributary {1} ({0}) is equal to subbasin code!\n"
         "It is not allowed to rout the outflow of a subbasin back into \n"
         "the same subbasin. Use a reservoir instead.\n",
         code, description.tributaries.size() + 1);
  }
  return {code, *index};
}

int DescriptionParser::ClaimInflowNumber(ElementReader& reader) {
  const int number = reader.Identify("the number of the inflow", ExitCode::kBadInflow);
  if (number > std::ssize(claimed_inflows_)) {
    Fail(ExitCode::kBadInflow,
         "there is/are only {} inflow(s) for the entire basin,\n"
         " but the codes ranges from 1..{}! in {}\n",
         claimed_inflows_.size(), number, module_);
  }
  // The test above has ruled out numbers past the end, and `number < 1` comes first here, so the
  // index is within range. With 3 inflows, 4 is refused above, and 0 or a second 2 here.
  if (number < 1 || claimed_inflows_[number - 1]) {
    Refuse(ExitCode::kBadInflow, reader.place(), fmt::format("the number {}", number),
           fmt::format("one from 1 to {} that no other inflow has", claimed_inflows_.size()));
  }
  claimed_inflows_[number - 1] = true;
  return number;
}

// An element of subbasin 60 comes in as "TG 60, OL", a head as plain "TG"; the line is the first
// one of the text.
std::string DescriptionParser::Place(const DescriptionText& text, std::string_view element) const {
  return fmt::format("{}, section [{}], line {}, {}", control_path_, module_, text.first_line,
                     element);
}

}  // namespace zoravi
