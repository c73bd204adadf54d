/*
 * Collects dated rows in memory and appends them to a text file in blocks. The constructor writes
 * the header, AppendRecord fills two parallel buffers, and FlushBuffer turns them into lines and
 * empties them. Rows that do not fill the buffer reach the disk only through a call of
 * FlushBuffer.
 */
#include "routing/elements/record_file.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "framework/base/error.h"
#include "framework/base/files.h"
#include "framework/base/signals.h"

namespace zoravi {
namespace {

constexpr std::size_t kBufferBytes = 262143;

}  // namespace

RecordFile::RecordFile(std::string path, const Layout& layout, std::string_view owner,
                       std::ostream& out)
    : path_(std::move(path)),
      columns_(layout.columns),
      capacity_(kBufferBytes / layout.row_bytes),
      out_(&out) {
  const WriteStatus status = WriteFile(path_, layout.header);
  if (status == WriteStatus::kNotOpened) {
    Fail(ExitCode::kRoutingFileNotOpened, "error opening {} for {}\n", path_, owner);
  }
  if (status != WriteStatus::kWritten) FailToWrite();
  // With rows of 280 bytes, the capacity is 262143 / 280 = 936 rows.
  dates_.reserve(capacity_);
  values_.reserve(capacity_ * columns_);
}

void RecordFile::AppendRecord(const ModelDate& date, std::span<const double> values) {
  if (dates_.size() == capacity_) FlushBuffer();
  dates_.push_back(date);
  // `values` must have columns_ entries, as FlushBuffer cuts the buffer into rows by that count
  // alone.
  values_.insert(values_.end(), values.begin(), values.end());
}

void RecordFile::FlushBuffer() {
  if (dates_.empty()) return;
  // The signal stays ignored until the buffers are empty, since an interruption right after the
  // append would find the rows both on disk and in memory.
  IgnoreSigInt();
  fmt::print(*out_, "flushing to disk: {} ({} buffersize)\n", path_, kBufferBytes);

  fmt::memory_buffer text;
  std::span<const double> values = values_;
  for (const ModelDate& date : dates_) {
    fmt::format_to(fmt::appender(text), "{:2}\t{:2}\t{:2}\t{:2}\t{:g}\n", date.year, date.month,
                   date.day, date.hour, fmt::join(values.first(columns_), "\t"));
    values = values.subspan(columns_);
  }
  if (WriteFile(path_, {text.data(), text.size()}, WriteMode::kAppend) != WriteStatus::kWritten) {
    FailToWrite();
  }
  dates_.clear();
  values_.clear();
  InstallSigIntHandler();
}

void RecordFile::FailToWrite() const {
  Fail(ExitCode::kFileAccess, "error opening reservoir file {}\n", path_);
}

}  // namespace zoravi
