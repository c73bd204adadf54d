#include "framework/process/run_context.h"

#include <fmt/ostream.h>

namespace zoravi {

bool RunContext::ReportsProgress(const ModelDate& date) const {
  return report_interval > 0 && time.EndHour(date) % report_interval == 0;
}

void RunContext::ReportProgress(std::string_view who, const ModelDate& date,
                                std::string_view remark) const {
  if (!ReportsProgress(date)) return;
  // The date by hand and not by DateHourText: this runs in the time loop, which allocates nothing.
  fmt::print(out, "{:>20} {}.{}.{} {}. h {}\n", who, date.day, date.month, date.year, date.hour,
             remark);
}

GridOutputContext RunContext::OutputContext(std::string_view owner) {
  return {.raster = &raster,
          .time = &time,
          .grids = &grids,
          .weights = grids.FindGrid(kRelCellArea),
          .owner = std::string(owner)};
}

}  // namespace zoravi
