#pragma once

#include <string>
#include <vector>

#include "routing/channel/wq_table.h"

// What a routing description says:
//
//   TG 60 (area=420, divisor=1)
//     OL 30 (<ten channel values>)
//     SUMTRIB 40&50 (<ten channel values>)
//     ZL 1 (mode = constant 0.4 ) (<ten channel values>)
//     AL 2 (mode = extern out/works.txt 2 0.1 1 m3/s )
//     SP 1 (file = out/dam.txt , V0 = 4e7 , C0 = 0 )
//
// Each `place` names the line, the subbasin and the element in messages.

namespace zoravi {

struct SubbasinId {
  int code = 0;
  int index = 0;  // among the subbasins of the soil model
};

/// OL or SUMTRIB: a channel from the outlets of other subbasins.
struct TributaryDescription {
  std::string place;
  bool summed = false;              // SUMTRIB
  std::vector<SubbasinId> sources;  // one for OL
  ChannelParameters channel;
};

enum class InflowMode { kConstant, kInternal, kFromFile };

/// ZL: water from outside the subbasin, with a channel of its own.
struct InflowDescription {
  std::string place;
  int number = 0;    // from 1, unique in the network
  int position = 0;  // from 1, among the inflows of the subbasin
  InflowMode mode = InflowMode::kConstant;
  float discharge = 0;  // m³/s, when constant
  std::string file;
  int start_line = 0;  // where the search for the start date begins
  int column = 0;      // from 1, counting the four of the date
  ChannelParameters channel;
};

/// A share of the flow above a minimum. The two flows are in mm per step, or in m³/s where the
/// description says so.
struct AbstractionShare {
  float minimum_flow = 0;  // that stays in the river
  float fraction = 0;
  float capacity = 0;  // the most that is taken
};

enum class AbstractionMethod { kShare, kFromFile, kRule };

/// AL: water taken from the outlet.
struct AbstractionDescription {
  std::string place;
  int number = 0;
  AbstractionMethod method = AbstractionMethod::kShare;
  bool internal = false;  // feeds the inflow of its number, and has no output file
  std::string output_file;
  AbstractionShare share;
  bool share_in_cubic_metres = false;  // its limits are m³/s, not mm per step
  std::string input_file;
  int column = 0;  // from 0, behind the date
};

/// SP: a reservoir or a lake at the outlet.
struct ReservoirDescription {
  std::string place;
  int number = 0;
  std::string output_file;
  double initial_volume = 0;  // m³
};

/// TG: a subbasin with all that belongs to its outlet.
struct RoutingDescription {
  std::string place;
  SubbasinId subbasin;
  float area = 0;     // km², with all that lies upstream
  float divisor = 1;  // the outlet's flow in mm refers to area / divisor
  std::vector<TributaryDescription> tributaries;  // first OL, then SUMTRIB
  std::vector<InflowDescription> inflows;
  std::vector<AbstractionDescription> abstractions;
  std::vector<ReservoirDescription> reservoirs;
};

}  // namespace zoravi
