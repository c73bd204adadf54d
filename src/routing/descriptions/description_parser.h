#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "framework/grid/zones.h"
#include "routing/descriptions/description.h"
#include "routing/descriptions/element_reader.h"

namespace zoravi {

/// Turns the rest of the routing section into descriptions whose codes and numbers are checked.
class DescriptionParser {
 public:
  /// `control_path` serves the messages.
  DescriptionParser(const SectionReader& section, std::string_view control_path,
                    const ZoneList& subbasins);

  /// How many elements of each kind there are.
  void PrintCounts(std::ostream& out) const;
  /// In routing order. Announces each on `out`.
  std::vector<RoutingDescription> Parse(std::ostream& out);

 private:
  RoutingDescription ParseHead(const DescriptionText& text) const;
  void ParseElements(const DescriptionText& text, RoutingDescription& description);
  TributaryDescription ParseTributary(ElementReader& reader, bool summed,
                                      const RoutingDescription& description) const;
  SubbasinId CheckedSource(int code, const RoutingDescription& description) const;
  int ClaimInflowNumber(ElementReader& reader);
  std::string Place(const DescriptionText& text, std::string_view element) const;
  int Count(std::string_view keyword) const { return CountKeyword(lines_.searchable, keyword); }

  std::string control_path_;
  std::string module_;
  const ZoneList& subbasins_;
  DescriptionText lines_;
  std::vector<bool> claimed_inflows_;
};

}  // namespace zoravi
