/*
 * Serves lines and byte counts from a buffer of loaded but unread bytes. When the buffer runs
 * short, the file is opened again at the remembered offset and another block goes behind the
 * unread rest. Such a load shifts the buffer, which ends the life of views handed out before.
 */
#include "meteo/inputs/block_file.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "framework/base/error.h"
#include "framework/base/scanner.h"

namespace zoravi {

// reopen_failure is declared before path_, so its text is made before the path is moved away.
BlockFile::BlockFile(std::string path, std::string_view open_failure)
    : reopen_failure(fmt::format("\nerror opening file {}\n", path)), path_(std::move(path)) {
  LoadBlock(open_failure);
}

void BlockFile::LoadBlock(std::string_view open_failure) {
  bytes_.erase(0, std::exchange(position_, 0));
  const std::size_t kept = bytes_.size();
  bytes_.resize(kept + kBlockBytes);

  std::ifstream file(path_, std::ios::binary);
  file.seekg(file_position_);
  file.read(bytes_.data() + kept, kBlockBytes);
  // A short last block sets eof along with fail; fail without eof means that opening or reading
  // did not work.
  if (!file && !file.eof()) Fail(ExitCode::kMeteoFileUnreadable, "{}", open_failure);

  bytes_.resize(kept + file.gcount());
  file_position_ += file.gcount();
  all_loaded_ = file.eof();
}

std::optional<std::string_view> BlockFile::ReadLine() {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t end = Unread().find('\n');
  while (end == kNone && !all_loaded_) {
    // A load drops only bytes before the unread ones, so this offset still marks where the search
    // stopped.
    const std::size_t searched = Unread().size();
    LoadBlock(reopen_failure);
    end = Unread().find('\n', searched);
  }
  if (Unread().empty()) return std::nullopt;
  ++line_number_;
  return ReadBytes(end == kNone ? Unread().size() : end + 1);
}

void BlockFile::SkipLines(int count) {
  for (int line = 0; line < count; ++line) ReadLine();
}

std::string_view BlockFile::PeekBytes(std::size_t count) {
  while (Unread().size() < count && !all_loaded_) LoadBlock(reopen_failure);
  return Unread().substr(0, count);
}

std::string_view BlockFile::ReadBytes(std::size_t count) {
  const std::string_view bytes = PeekBytes(count);
  position_ += bytes.size();
  return bytes;
}

bool BlockFile::OnlySpaceFollows() {
  // An empty rest counts as blank too, which makes the loop load on to the end.
  while (std::all_of(Unread().begin(), Unread().end(), IsSpace)) {
    if (all_loaded_) return true;
    LoadBlock(reopen_failure);
  }
  return false;
}

}  // namespace zoravi
