#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/input/control_file.h"

namespace zoravi {

/// A grid that the external model writes for the run.
struct CouplingInput {
  std::string file;
  std::string name;     // in the table of named grids
  int fill_code = 0;    // 1 fills holes
  int rename_code = 0;  // once it is read: 1 renames the file, 0 deletes it, others leave it
};

/// A grid or a zonal statistic that the run writes for the external model.
struct CouplingOutput {
  std::string file;
  std::string name;
  /// "Sum" or "Mean" of the steps since the last exchange; "SumTotal" of the run, which a grid with
  /// the ending _D, _M, _Y, _DM, _MY or _DMY also keeps for each day, month or year; else the
  /// current values.
  std::string write_code;

  bool IsMean() const { return write_code == "Mean"; }
  bool IsTotal() const { return write_code.starts_with("SumTotal"); }
  bool Accumulates() const { return write_code == "Sum" || IsMean() || IsTotal(); }
  /// Whether a grid adds up the steps between exchanges: its running sum takes only the exchanges,
  /// unlike that of a statistic.
  bool GridAddsEveryStep() const { return write_code == "Sum" || IsMean(); }
};

/// The section [ExternalCoupling]. A run reads and checks it, but exchanges nothing.
struct CouplingSettings {
  int mode = 0;                      // 0: off
  std::string semaphore_file;        // with which the external model says that its grids are ready
  std::int64_t wait_interval = 100;  // between two looks for it
  char mode_letter = 'I';            // I, H, D, M or Y
  int external_step = 0;             // minutes
  std::vector<CouplingInput> read_grids;
  std::vector<CouplingOutput> write_grids;
  std::vector<CouplingOutput> write_statistics;
  std::string informing_semaphore_file;  // with which the run answers
  std::string semaphore_content;

  bool IsCouplingActive() const { return mode == 1; }
  bool HasExternalGroundwaterTable() const;
};

/// Without the section the coupling is off.
CouplingSettings ReadExternalCoupling(const ControlFile& control);

}  // namespace zoravi
