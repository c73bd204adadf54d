/*
 * Writes time-stamped log entries and words failed reads.
 */
#include "framework/base/notices.h"

#include <fmt/chrono.h>

#include <ctime>
#include <tuple>

#include "framework/base/log.h"

namespace zoravi {

void WriteLogLine(std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The result is dropped on purpose: a log that cannot be written does not stop the run.
  std::ignore = TryAppendToLog(fmt::format("{:%a %b %e %H:%M:%S %Y}\n: {}\n", local, text));
}

void ReadError(std::string_view path, ExitCode code) {
  Fail(code, "read error {} ! ({})\n", path, static_cast<int>(code));
}

}  // namespace zoravi
