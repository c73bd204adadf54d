#pragma once

#include <functional>
#include <vector>

#include "framework/grid/raster.h"

// The walks over the raster. The work on a row may write only to that row; then the results are the
// same for any number of threads.

namespace zoravi {

void ForEachRowInParallel(const Raster& raster, const std::function<void(int)>& work);
void ForEachBandInParallel(const Raster& raster, const std::function<void(int, int)>& work);

/// Calls work(row) for every row, in parallel. When rows throw, the exception of the northernmost
/// one is thrown on after the loop.
template <typename Work>
void ForEachRow(const Raster& raster, Work&& work) {
  ForEachRowInParallel(raster, std::ref(work));
}

/// Calls work(first, end) for bands of neighbouring rows, from row `first` to the one before `end`,
/// in parallel; in one thread, the raster is one band. When bands throw, the exception of the
/// northernmost one is thrown on after the loop.
template <typename Work>
void ForEachBand(const Raster& raster, Work&& work) {
  ForEachBandInParallel(raster, std::ref(work));
}

/// Calls task(k) for each k from 0 to task_count - 1 and, unless `band` is empty, band(first, end)
/// for the bands of ForEachBand, all in parallel. The tasks are handed out first, a thread to a
/// task while there are threads. When they throw, the exception of the first task, or else of the
/// northernmost band, is thrown on after the loop.
void ForEachTaskAndBandInParallel(const Raster& raster, int task_count,
                                  const std::function<void(int)>& task,
                                  const std::function<void(int, int)>& band);

/// Calls work(cell) for the valid cells of one row, from west to east.
template <typename Work>
void ForEachValidCell(const Raster& raster, int row, Work&& work) {
  for (const RowExtent span : raster.spans(row)) {
    for (int column = span.first; column <= span.last; ++column) work(Cell{row, column});
  }
}

/// Calls work(cell) for a span of a row, in a ZORAVI_VECTORISED function. The work on a cell must
/// not touch what is written for another one, so that several can be computed at once.
template <typename Work>
void ForEachIndependentCell(int row, RowExtent span, Work&& work) {
#if !defined(__clang__)
#pragma GCC ivdep
#endif
  for (int column = span.first; column <= span.last; ++column) work(Cell{row, column});
}

/// The same for the valid cells of a row.
template <typename Work>
void ForEachIndependentCell(const Raster& raster, int row, Work&& work) {
  for (const RowExtent span : raster.spans(row)) ForEachIndependentCell(row, span, work);
}

/// Calls work(cell) for all valid cells, the rows in parallel.
template <typename Work>
void ForEachValidCell(const Raster& raster, Work&& work) {
  ForEachRow(raster, [&](int row) { ForEachValidCell(raster, row, work); });
}

/// Calls work(cell) for all valid cells in reading order, in the calling thread.
template <typename Work>
void ForEachValidCellInOrder(const Raster& raster, Work&& work) {
  for (int row = 1; row <= raster.rows(); ++row) ForEachValidCell(raster, row, work);
}

/// Calls work(cell) for every cell, valid or not, in reading order, in the calling thread.
template <typename Work>
void ForEachCellInOrder(const Raster& raster, Work&& work) {
  for (int row = 1; row <= raster.rows(); ++row) {
    for (int column = 1; column <= raster.columns(); ++column) work(Cell{row, column});
  }
}

int ThreadCount();
int ThreadNumber();

/// Scratch space for a parallel walk: a copy for each thread, made once.
template <typename T>
class PerThread {
 public:
  explicit PerThread(const T& prototype = T()) : copies_(ThreadCount(), Padded{prototype}) {}

  T& Local() { return copies_[ThreadNumber()].value; }

 private:
  struct alignas(64) Padded {
    T value;
  };

  std::vector<Padded> copies_;
};

}  // namespace zoravi
