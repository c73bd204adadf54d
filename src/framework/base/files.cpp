/*
 * Reads and writes whole files as bytes and returns failures to the caller.
 */
#include "framework/base/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zoravi {

std::optional<std::string> ReadFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::string bytes(size, '\0');
  std::ifstream file(path, std::ios::binary);
  // This also fails when the file did not open or is now shorter than its measured size.
  if (!file.read(bytes.data(), std::ssize(bytes))) return std::nullopt;
  return bytes;
}

WriteStatus WriteFile(const std::string& path, std::string_view bytes, WriteMode mode) {
  std::FILE* file = std::fopen(path.c_str(), mode == WriteMode::kAppend ? "ab" : "wb");
  if (file == nullptr) return WriteStatus::kNotOpened;
  // fwrite gives 0 for an empty block, so empty input skips it. The file is closed even after a
  // failed write.
  const bool complete = (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1) &&
                        std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!complete) return WriteStatus::kIncomplete;
  return closed ? WriteStatus::kWritten : WriteStatus::kNotClosed;
}

}  // namespace zoravi
