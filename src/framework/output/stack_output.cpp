/*
 * Records the grid of an entry that has a stack and then writes the stack when it is due.
 */
#include "framework/output/stack_output.h"

#include <fmt/core.h>

#include "framework/base/paths.h"
#include "framework/grid/grid_writer.h"
#include "framework/grid/walk.h"

namespace zoravi {
namespace {

void TakeLayerOne(const GridOutput& output) {
  const WriteCode& code = output.code();
  MemoryGrid& entry = output.entry();
  const bool accumulates = code.sum != Period::kNever || code.minimum || code.maximum;
  // The copy is made only when a sum or an extreme will use it and the stack has a layer 1.
  if (!accumulates || entry.stack.last_layer() < 1) return;
  ForEachValidCell(output.raster(), [&](Cell cell) { entry.data[cell] = entry.stack[cell][1]; });
}

std::string DatedStackName(std::string_view file, const ModelDate& date) {
  // The precision cuts the name to four characters: "temperature" on 7 May at hour 24 becomes
  // "temp0507.024".
  return fmt::format("{}{:.4}{:02}{:02}.{:03}", DirectoryPart(file),
                     NamePart(WithoutExtensions(file)), date.month, date.day, date.hour);
}

}  // namespace

void WriteStackOutputs(GridOutput& output, const ModelDate& date, StackStatistics statistics) {
  const MemoryGrid& entry = output.entry();
  if (!entry.data.empty()) {
    // Has to precede Record, which adds the entry's grid to the sums and extremes.
    if (statistics == StackStatistics::kOfLayerOne) TakeLayerOne(output);
    output.Record(date);
  }
  if (!output.IsDue(output.code().current, date)) return;
  WriteStackGrid(output.code().dated_names ? DatedStackName(entry.file, date) : entry.file,
                 entry.stack, output.raster(), DateHourText(date));
}

}  // namespace zoravi
