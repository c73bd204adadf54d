#pragma once

#include <iosfwd>
#include <string_view>

#include "framework/base/error.h"

namespace zoravi {

/// Appends whole lines to modell.log in the working directory; false when that fails.
[[nodiscard]] bool TryAppendToLog(std::string_view lines);
/// The same, but a failure ends the run.
void AppendToLog(std::string_view lines);
/// Ends the run with `message`, and leaves `entry` in the log.
[[noreturn]] void FailWithLogEntry(ExitCode code, std::string_view message, std::string_view entry);

/// "Dec 26 2026, 17:49:16"
std::string_view BuildTime();
/// The line with which each object announces itself.
void PrintBuildStamp(std::ostream& out, std::string_view unit);

}  // namespace zoravi
