#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zoravi {

/// All bytes of a file; nothing when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& path);

enum class WriteMode { kReplace, kAppend };
enum class WriteStatus { kWritten, kNotOpened, kIncomplete, kNotClosed };

/// Opens, writes and closes a file. The caller words the failure.
[[nodiscard]] WriteStatus WriteFile(const std::string& path, std::string_view bytes,
                                    WriteMode mode = WriteMode::kReplace);

}  // namespace zoravi
