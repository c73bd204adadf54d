#pragma once

#include <string>
#include <string_view>

// The naming of derived files. Both "/" and "\" end a directory, and a "." inside a directory is
// never taken for the start of an extension.

namespace zoravi {

/// Everything up to and including the last separator.
std::string_view DirectoryPart(std::string_view path);
/// Everything after the last separator.
std::string_view NamePart(std::string_view path);

/// The path up to the first "." of its name: out/a.b.grd gives out/a.
std::string_view WithoutExtensions(std::string_view path);
/// The path up to the last "." of its name: out/a.b.grd gives out/a.b.
std::string_view WithoutLastExtension(std::string_view path);

/// maps/zones.grd with the suffix ".$cx" gives maps/zones.$cx.
std::string DerivedFileName(std::string_view source, std::string_view suffix);

/// The file of a land-use layer: etp.grd gives etp_Layer_2.grd. Layer 0, the total, keeps the name.
std::string LayerFileName(std::string_view path, int layer);
/// The layer number in such a name, as text; "1" when there is none.
std::string_view LayerOfFileName(std::string_view path);

}  // namespace zoravi
