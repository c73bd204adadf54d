#pragma once

#include "framework/base/date.h"
#include "framework/input/table_file_reader.h"

namespace zoravi {

/// The date of the current row, with its year in full.
inline ModelDate RowDate(const TableFileReader& series) {
  ModelDate date = series.date();
  date.year = FullYear(date.year);
  return date;
}

/// Moves on to the row of `date`, which may be the current one; false when there is none.
inline bool SeekDate(TableFileReader& series, const ModelDate& date) {
  while (RowDate(series) != date) {
    if (!series.NextRow()) return false;
  }
  return true;
}

}  // namespace zoravi
