#include "framework/grid/walk.h"

#include <omp.h>

#include <exception>

namespace zoravi {

void ForEachRowInParallel(const Raster& raster, const std::function<void(int)>& work) {
  const std::span<const int> starts = raster.band_starts();
  const int band_count = static_cast<int>(starts.size()) - 1;
  if (band_count == 1) {
    for (int row = 1; row <= raster.rows(); ++row) work(row);
    return;
  }

  std::exception_ptr failure;
  int failed_band = band_count;
#pragma omp parallel for schedule(runtime)
  for (int band = 0; band < band_count; ++band) {
    try {
      for (int row = starts[band]; row < starts[band + 1]; ++row) work(row);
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

int ThreadCount() { return omp_get_max_threads(); }
int ThreadNumber() { return omp_get_thread_num(); }

}  // namespace zoravi
