#include "framework/grid/walk.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace zoravi {
namespace {

/// Threads for a walk over the raster. Each walk ends when its last thread has finished, and a
/// thread that was asleep or had lost its core may come late; so a thread is worth waking only for
/// enough cells.
int TeamSize(const Raster& raster) {
  constexpr std::int64_t kCellsPerThread = 2000;
  return static_cast<int>(
      std::clamp<std::int64_t>(raster.valid_cell_count() / kCellsPerThread, 1, ThreadCount()));
}

}  // namespace

void ForEachBandInParallel(const Raster& raster, const std::function<void(int, int)>& work) {
  const std::span<const int> starts = raster.band_starts();
  const int band_count = static_cast<int>(starts.size()) - 1;
  const int team_size = TeamSize(raster);
  if (band_count == 1 || team_size == 1) {
    work(1, raster.rows() + 1);
    return;
  }

  std::exception_ptr failure;
  int failed_band = band_count;
#pragma omp parallel for schedule(runtime) num_threads(team_size)
  for (int band = 0; band < band_count; ++band) {
    try {
      work(starts[band], starts[band + 1]);
    } catch (...) {
#pragma omp critical
      if (band < failed_band) {
        failed_band = band;
        failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void ForEachRowInParallel(const Raster& raster, const std::function<void(int)>& work) {
  ForEachBandInParallel(raster, [&](int first, int end) {
    for (int row = first; row < end; ++row) work(row);
  });
}

void ForEachTaskInParallel(int count, const std::function<void(int)>& work) {
  const int team_size = std::min(count, ThreadCount());
  if (team_size <= 1) {
    for (int task = 0; task < count; ++task) work(task);
    return;
  }
  std::exception_ptr failure;
  int failed_task = count;
#pragma omp parallel for schedule(dynamic) num_threads(team_size)
  for (int task = 0; task < count; ++task) {
    try {
      work(task);
    } catch (...) {
#pragma omp critical
      if (task < failed_task) {
        failed_task = task;
        failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

int ThreadCount() { return omp_get_max_threads(); }
int ThreadNumber() { return omp_get_thread_num(); }

}  // namespace zoravi
