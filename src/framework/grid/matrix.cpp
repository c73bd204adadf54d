/*
 * Allocates matrices whose rows are spread over several zero-filled blocks, and stacks with one
 * matrix per row. The constructor gets the number of rows in each block from BlockRowCounts and
 * the memory from AllocateBlock, then notes where each row starts. Access goes through
 * row_starts_, while blocks_ owns the memory behind it.
 */
#include "framework/grid/matrix.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "framework/base/error.h"

namespace zoravi {
namespace {

constexpr std::int64_t kLargestBlock = 2147480000;  // bytes
constexpr std::int64_t kAllocatorOverhead = 24;     // bytes

template <typename Element>
void ReserveRows(std::vector<Element>& table, int rows, const char* failure) try {
  // Row 0 exists too, hence one more; with the room reserved, adding the rows later cannot
  // reallocate.
  table.reserve(rows + std::size_t{1});
} catch (const std::bad_alloc&) {
  throw ModelError(ExitCode::kOutOfMemory, failure);
}

}  // namespace

// 100 rows of 1000 bytes become blocks of 65, 32 and 3 rows: (65536 - 24) / 1000, then (32768 -
// 24) / 1000, then a rest below a twentieth of the whole.
std::vector<std::int64_t> BlockRowCounts(std::int64_t row_count, std::int64_t row_bytes) {
  const std::int64_t small_rest = row_count * row_bytes / 20;
  std::vector<std::int64_t> counts;
  for (std::int64_t left = row_count; left > 0; left -= counts.back()) {
    const std::int64_t bytes = left * row_bytes;
    const auto power =
        static_cast<std::int64_t>(std::bit_ceil<std::uint64_t>(bytes + kAllocatorOverhead));
    // The second condition applies when half the power cannot hold one row. Without it the count
    // would be 0 and the loop would not end.
    const bool takes_the_rest = (bytes <= small_rest && power < kLargestBlock) ||
                                power / 2 < row_bytes + kAllocatorOverhead;
    counts.push_back(takes_the_rest
                         ? left
                         : std::min(power / 2 - kAllocatorOverhead, kLargestBlock) / row_bytes);
  }
  return counts;
}

template <typename T>
Matrix<T>::Matrix(int rows, int columns) : columns_(columns) {
  const std::int64_t row_length = columns + std::int64_t{1};
  const std::int64_t row_bytes = row_length * std::int64_t{sizeof(T)};
  // Also guarantees BlockRowCounts that a block of the largest size holds at least one row.
  if (row_bytes + kAllocatorOverhead > kLargestBlock) {
    Fail(ExitCode::kOutOfMemory, "too long {} rows\n",
         std::is_same_v<T, float> ? "matrix" : "grid");
  }
  ReserveRows(row_starts_, rows, "memory allocation error 1 in matrix()\n");
  for (const std::int64_t count : BlockRowCounts(rows + std::int64_t{1}, row_bytes)) {
    T* const block = AllocateBlock(count * row_bytes);
    for (std::int64_t row = 0; row < count; ++row) row_starts_.push_back(block + row * row_length);
  }
}

template <typename T>
T* Matrix<T>::AllocateBlock(std::int64_t bytes) {
  // Large blocks all start at a page boundary, so that the same cell of every grid would compete
  // for one set of the processor's cache. Each is therefore moved by a few cache lines of its own.
  constexpr std::int64_t kPage = 4096;
  constexpr std::int64_t kCacheLine = 64;
  const bool staggered = bytes >= 16 * kPage && bytes + kPage < kLargestBlock;

  blocks_.emplace_back(std::calloc(staggered ? bytes + kPage : bytes, 1));
  // blocks_ keeps the address that calloc gave, which is the one to free; only the returned
  // pointer is shifted.
  auto* block = static_cast<std::byte*>(blocks_.back().get());
  if (block == nullptr) Fail(ExitCode::kOutOfMemory, "memory allocation error 2 in matrix()\n");
  // The shift is at most 60 * 64 = 3840 bytes and so fits in the extra page. A block in page 62
  // moves by 62 % 61 = 1 line.
  if (staggered) block += reinterpret_cast<std::uintptr_t>(block) / kPage % 61 * kCacheLine;
  return reinterpret_cast<T*>(block);
}

template <typename T>
Matrix<T> Matrix<T>::Clone() const {
  // An empty matrix has rows() of -1, for which the constructor allocates no block and the loop
  // does not run.
  Matrix copy(rows(), columns_);
  for (int row = 0; row <= rows(); ++row) std::copy_n(row_starts_[row], columns_ + 1, copy[row]);
  return copy;
}

template <typename T>
void Matrix<T>::Fill(T value) {
  for (T* row : row_starts_) std::fill_n(row, columns_ + 1, value);
}

template class Matrix<float>;
template class Matrix<double>;
template class Matrix<int>;

GridStack::GridStack(int rows, int columns, int last_layer) {
  ReserveRows(rows_, rows, "memory allocation error (1) in 3_d_matrix()\n");
  // Each matrix has the raster's columns as its rows and the layers as its columns, which keeps
  // the layers of a cell contiguous.
  for (int row = 0; row <= rows; ++row) rows_.emplace_back(columns, last_layer);
}

}  // namespace zoravi
