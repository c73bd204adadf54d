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

void ForEachTaskAndBandInParallel(const Raster& raster, int task_count,
                                  const std::function<void(int)>& task,
                                  const std::function<void(int, int)>& band) {
  const std::span<const int> starts = raster.band_starts();
  const int band_count = band ? static_cast<int>(starts.size()) - 1 : 0;
  const int team_size =
      std::max(band_count > 1 ? TeamSize(raster) : 1, std::min(task_count, ThreadCount()));
  if (team_size <= 1) {
    for (int k = 0; k < task_count; ++k) task(k);
    if (band) band(1, raster.rows() + 1);
    return;
  }

  // The tasks come first, so that they are handed out first.
  const int item_count = task_count + band_count;
  std::exception_ptr failure;
  int failed_item = item_count;
#pragma omp parallel for schedule(runtime) num_threads(team_size)
  for (int item = 0; item < item_count; ++item) {
    try {
      if (item < task_count) {
        task(item);
      } else {
        band(starts[item - task_count], starts[item - task_count + 1]);
      }
    } catch (...) {
#pragma omp critical
      if (item < failed_item) {
        failed_item = item;
        failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void ForEachBandInParallel(const Raster& raster, const std::function<void(int, int)>& work) {
  ForEachTaskAndBandInParallel(raster, 0, {}, work);
}

void ForEachRowInParallel(const Raster& raster, const std::function<void(int)>& work) {
  ForEachBandInParallel(raster, [&](int first, int end) {
    for (int row = first; row < end; ++row) work(row);
  });
}

int ThreadCount() { return omp_get_max_threads(); }
int ThreadNumber() { return omp_get_thread_num(); }

}  // namespace zoravi
