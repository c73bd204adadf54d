/*
 * Runs the work of several parts in a single walk; a part without a row function is skipped with
 * its begin and end, and without any row no walk starts.
 */
#include "framework/process/step_part.h"

#include "framework/grid/walk.h"

namespace zoravi {

void RunInOneWalk(const Raster& raster, std::initializer_list<StepPart> parts) {
  bool any = false;
  for (const StepPart& part : parts) {
    if (!part.row) continue;
    any = true;
    if (part.begin) part.begin();
  }
  if (!any) return;

  ForEachRow(raster, [&](int row) {
    for (const StepPart& part : parts) {
      if (part.row) part.row(row);
    }
  });
  for (const StepPart& part : parts) {
    if (part.row && part.end) part.end();
  }
}

}  // namespace zoravi
