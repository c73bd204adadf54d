/*
 * Finds a cell whose capillary rise would be computed from an undefined wetted share.
 * CheckWettedShares first counts such shares in the span and walks the cells only if there are
 * some. The fault it throws carries a copy of the cell's state, which FailOnCapillaryFault turns
 * into text.
 */
#include "soil/capillary_fault.h"

#include <cmath>

#include "framework/base/log.h"
#include "framework/base/vectorised.h"

namespace zoravi {
namespace {

// Counts to the end without stopping early, which keeps the loop simple enough to vectorise.
ZORAVI_VECTORISED int CountUndefinedShares(RowExtent span, const SoilRow& soil) {
  int count = 0;
  for (int column = span.first; column <= span.last; ++column) {
    count += std::isnan(soil.StoresAt(column).wetted_share) ? 1 : 0;
  }
  return count;
}

/// `separator` stands between row and column; `format` is that of a number.
std::string Describe(const CapillaryFault& fault, std::string_view separator,
                     std::string_view format) {
  const auto number = [&](float value) { return fmt::format(fmt::runtime(format), value); };
  const SoilStores& soil = fault.soil;
  return fmt::format(
      "\nFehler bei Kapillarflow in Zelle {0}{2}{1}\n"
      "dump: SSPneu = {3}, kapillarflow = {4} \n"
      "      SSP[{0}][{1}] = {5}, nFK[{0}][{1}] = {6}\n"
      "      SB[{0}][{1}]  = {7}, SD[{0}][{1}] = {8}\n\n",
      fault.cell.row, fault.cell.column, separator, number(fault.new_wetted_share),
      number(EvaporatedFrom(soil.wetted_share, soil, fault.column)), number(soil.wetted_share),
      number(fault.column.root_capacity), number(soil.root_filling), number(soil.deficit));
}

}  // namespace

void CheckWettedShares(int row, RowExtent span, const SoilRow& soil, const SoilSubbasin& subbasin) {
  if (CountUndefinedShares(span, soil) == 0) return;
  for (Cell cell{row, span.first}; cell.column <= span.last; ++cell.column) {
    const SoilColumn column = soil.ColumnAt(cell.column);
    SoilStores stores = soil.StoresAt(cell.column);
    // Repeats the first two steps of BalanceCell on a copy, so the row must still hold the stores
    // from before this step's balance.
    stores.deficit = subbasin.mean_deficit - column.deficit_offset;
    Reinfiltrate(stores, column, subbasin.parameters);
    const float reach = CapillaryReach(column, subbasin.parameters);
    // Only in this case is the old share read; otherwise RiseFromGroundwater just sets a new one.
    // With a deficit of 30 and a reach of 120, the new share is 1 - 30 / 120 = 0.75.
    if (std::isnan(stores.wetted_share) && reach > stores.deficit &&
        stores.deficit > kSaturatedDeficit) {
      throw CapillaryFault{cell, 1 - stores.deficit / reach, stores, column};
    }
  }
}

void FailOnCapillaryFault(const CapillaryFault& fault) {
  FailWithLogEntry(ExitCode::kCapillaryRise, Describe(fault, ",", "{:g}"),
                   Describe(fault, ", ", "{:f}"));
}

}  // namespace zoravi
