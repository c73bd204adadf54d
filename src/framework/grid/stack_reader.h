#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "framework/grid/raster.h"

namespace zoravi {

/// Reads a binary stack, which must have exactly the measures of the raster. `reader` is the name
/// of the object that wants it, for the messages on `out`.
GridStack ReadStackGrid(const std::string& path, const Raster& raster, std::string_view reader,
                        std::ostream& out);

}  // namespace zoravi
