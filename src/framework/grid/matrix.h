#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zoravi {

/// A position in the raster. Both count from 1, and row 1 is the northern edge.
struct Cell {
  int row;
  int column;
};

/// How many rows go into each allocation of a matrix: blocks just below falling powers of two, so
/// that none reaches 2 GiB.
std::vector<std::int64_t> BlockRowCounts(std::int64_t row_count, std::int64_t row_bytes);

/// A zero-filled matrix of floats, doubles or ints with rows 0 to `rows` and columns 0 to
/// `columns`. Grids leave index 0 unused. Each row is contiguous; the matrix as a whole is not.
template <typename T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int columns);

  /// Copies are large, so they are made only on request.
  Matrix Clone() const;
  void Fill(T value);

  T* operator[](int row) { return row_starts_[row]; }
  const T* operator[](int row) const { return row_starts_[row]; }
  T& operator[](Cell cell) { return row_starts_[cell.row][cell.column]; }
  const T& operator[](Cell cell) const { return row_starts_[cell.row][cell.column]; }

  bool empty() const { return row_starts_.empty(); }
  int rows() const { return static_cast<int>(row_starts_.size()) - 1; }
  int columns() const { return columns_; }

 private:
  struct Free {
    void operator()(void* block) const { std::free(block); }
  };

  T* AllocateBlock(std::int64_t bytes);

  std::vector<T*> row_starts_;
  std::vector<std::unique_ptr<void, Free>> blocks_;
  int columns_ = 0;
};

using Grid = Matrix<float>;

/// A grid with the values of layers 0 to `last_layer` in each cell.
class GridStack {
 public:
  GridStack() = default;
  GridStack(int rows, int columns, int last_layer);

  float* operator[](Cell cell) { return rows_[cell.row][cell.column]; }
  const float* operator[](Cell cell) const { return rows_[cell.row][cell.column]; }

  bool empty() const { return rows_.empty(); }
  int last_layer() const { return rows_.front().columns(); }

 private:
  std::vector<Matrix<float>> rows_;
};

}  // namespace zoravi
