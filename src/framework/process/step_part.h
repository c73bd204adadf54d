#pragma once

#include <functional>
#include <initializer_list>

#include "framework/grid/raster.h"

namespace zoravi {

/// A module's share of a step: what it does before a walk over the raster, on each row, and after.
/// A part without a row has nothing to do in this step.
struct StepPart {
  std::function<void()> begin;
  std::function<void(int row)> row;
  std::function<void()> end;
};

/// Runs the parts in one walk over the raster: each begins in turn, then every row goes through all
/// of them in turn, and then each ends in turn. The threads then wait once instead of once a part,
/// and a row is still in the cache of its core when the next part takes it. Parts may share a walk
/// only when none reads another row of what an earlier one writes, and none changes a grid that an
/// earlier one records when it ends, unless that result keeps its rows as they were taken.
void RunInOneWalk(const Raster& raster, std::initializer_list<StepPart> parts);

}  // namespace zoravi
