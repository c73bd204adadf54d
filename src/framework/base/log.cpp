/*
 * Appends to the log, ends runs that must leave a log entry, and prints build stamps.
 */
#include "framework/base/log.h"

#include <fmt/ostream.h>

#include "framework/base/files.h"

namespace zoravi {

bool TryAppendToLog(std::string_view lines) {
  return WriteFile("modell.log", lines, WriteMode::kAppend) == WriteStatus::kWritten;
}

void AppendToLog(std::string_view lines) {
  if (!TryAppendToLog(lines)) Fail(ExitCode::kFileAccess, "error opening log file modell.log\n");
}

void FailWithLogEntry(ExitCode code, std::string_view message, std::string_view entry) {
  try {
    AppendToLog(entry);
  } catch (const ModelError& error) {
    // When the log fails too, the message still comes first, followed by the log error, and the
    // exit code is that of the log failure.
    Fail(error.code(), "{}{}", message, error.what());
  }
  Fail(code, "{}", message);
}

std::string_view BuildTime() { return __DATE__ ", " __TIME__; }

void PrintBuildStamp(std::ostream& out, std::string_view unit) {
  fmt::print(out, "file {}, compiled at {}\n", unit, BuildTime());
}

}  // namespace zoravi
