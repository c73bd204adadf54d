#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "routing/channel/channel.h"

namespace zoravi {

/// Writes the parameters and the table of a channel that leads from `source` ("inflow 2") to the
/// outlet of a subbasin. A file that cannot be created is only reported on `out`.
void WriteWqTable(const std::string& path, const Channel& channel, std::string_view source,
                  int outlet_code, std::ostream& out);

}  // namespace zoravi
