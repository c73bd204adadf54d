#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "framework/input/control_file.h"

namespace zoravi {

/// A substance (tracer) that the water carries.
struct TracerInfo {
  std::string name;  // three characters, lower case
  bool radioactive = false;
  bool evaporating = false;  // leaves with evaporating water
  double half_life = -9999;  // days, of a radioactive substance

  // In the unit that the control file gives with the maximum.
  double min_concentration = 0;
  double max_concentration = 0;
  double groundwater_start = 0;
  double soil_start = 0;

  // What is left after decay; set by the module that is about to use it.
  double step_decay_factor = 0;
  double substep_decay_factor = 0;  // in a sub-interval of the routing

  std::string path;  // in front of the names of its files
  std::string statistic_extension;
  std::string grid_extension;
  int statcode = 0;
  int write_code = 0;
};

/// The section [substance_transport]. A run reads and checks it, but transports no substance.
struct SubstanceConfiguration {
  SubstanceConfiguration(const ControlFile& control, std::ostream& out);

  std::vector<TracerInfo> substances;
};

}  // namespace zoravi
