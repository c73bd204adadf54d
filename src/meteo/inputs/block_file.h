#pragma once

#include <cstddef>
#include <ios>
#include <optional>
#include <string>
#include <string_view>

namespace zoravi {

/// Reads a file block by block, so that a long series is never in memory as a whole. The file is
/// open only while a block is loaded. What a function returns lasts until the next call.
class BlockFile {
 public:
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  /// Loads the first block; ends the run with `open_failure` when that is not possible.
  BlockFile(std::string path, std::string_view open_failure);

  /// The next line with its line end, if it has one; nothing at the end of the file.
  std::optional<std::string_view> ReadLine();
  void SkipLines(int count);
  /// The next bytes; fewer than `count` at the end of the file.
  std::string_view PeekBytes(std::size_t count);
  std::string_view ReadBytes(std::size_t count);
  /// Whether the rest of the file is blank.
  bool OnlySpaceFollows();

  const std::string& path() const { return path_; }
  /// Of the line that was read last, counted from 1.
  int line_number() const { return line_number_; }

  /// The message for a file that can no longer be opened when a later block is due.
  std::string reopen_failure;

 private:
  std::string_view Unread() const { return std::string_view(bytes_).substr(position_); }
  void LoadBlock(std::string_view open_failure);

  std::string path_;
  std::string bytes_;
  std::size_t position_ = 0;          // in bytes_
  std::streamoff file_position_ = 0;  // of the next block
  bool all_loaded_ = false;
  int line_number_ = 0;
};

}  // namespace zoravi
