#pragma once

#include <iosfwd>
#include <string_view>

namespace zoravi {

/// Appends whole lines to modell.log in the working directory; false when that fails.
[[nodiscard]] bool TryAppendToLog(std::string_view lines);
/// The same, but a failure ends the run.
void AppendToLog(std::string_view lines);

/// "Dec 26 2026, 17:49:16"
std::string_view BuildTime();
/// The line with which each object announces itself.
void PrintBuildStamp(std::ostream& out, std::string_view unit);

}  // namespace zoravi
