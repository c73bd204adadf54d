#pragma once

#include <string_view>

#include "framework/base/error.h"

// General forms for a log entry and for a failed read.

namespace zoravi {

/// Appends the local time and `text` to modell.log, a line each, if the log can be written.
void WriteLogLine(std::string_view text);

[[noreturn]] void ReadError(std::string_view path, ExitCode code);

}  // namespace zoravi
