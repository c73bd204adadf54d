/*
 * Lays out the parameters of a channel and its discharge table as fixed-width text and writes both
 * to one file. The whole text is put together before the single write. Some inputs are no longer
 * at hand as they were given and are worked back from what the channel computes with: the storage
 * constants from the recession shares, and the slope from its square root.
 */
#include "routing/channel/wq_table_file.h"

#include <fmt/core.h>

#include <cmath>
#include <ostream>

#include "framework/base/error.h"
#include "framework/base/files.h"

namespace zoravi {
namespace {

/// h, as far as the recession still tells it.
double StorageConstant(double kept_share) {
  // At both ends of the range the constant is lost, and the formula would meet log(0) or divide by
  // log(1) = 0. A constant of 0.005 h gives exp(-200), which is 0 as a float and is shown as
  // -9999; one of 1e9 h rounds to a share of 1 and is shown as 0. In between, a share of 0.6065
  // gives back 2 h.
  if (kept_share <= 0) return -9999;
  return kept_share == 1 ? 0 : -1 / std::log(kept_share);
}

std::string ParameterLines(const Channel& channel) {
  const ChannelParameters& parameters = channel.parameters();
  const CrossSection& shape = parameters.shape;
  const WqTable& table = channel.table();
  const TableLayout& layout = table.layout();
  // The arguments follow the order of the lines. The table has one row more than it has intervals,
  // and the storage cells plus one step of sub-intervals are the size that Channel::Fill gives the
  // translation buffer.
  return fmt::format(
      "input parameters from the control file:\n"
      "------------------------------------------\n"
      "storage constant mean channel [h] : {:7.2f}\n"
      "storage constant flood plain [h]  : {:7.2f}\n"
      "width of the mean channel [m]     : {:7.2f}\n"
      "width of flood plains  [m]        : {:7.2f}\n"
      "depth of mean channel  [m]        : {:7.2f}\n"
      "Manning-coef. mean chan[m^(1/3)/s]: {:7.2f}\n"
      "Manning-ceof. flood pl.[m^(1/3)/s]: {:7.2f}\n"
      "slope angle            [1/1]      : {:7.4f}\n"
      "channel length         [m]        : {:7.1f}\n"
      "catchment area         [km^2]     : {:7.2f}\n"
      "min. spec. discharge   [l/s/km^2] : {:7.1f}\n"
      "max. spec. discharge   [l/s/km^2] : {:7.1f}\n"
      "intervals for w-q-table[-]        : {:7.0f}\n"
      "sub-intervals (time)   [-]        : {:7}  \n"
      "number of sub-channels            : {:7}\n"
      "total number of storage elements  : {:7}  \n",
      StorageConstant(channel.recession().main), StorageConstant(channel.recession().flood),
      shape.main.width, shape.flood.width, shape.bankfull_depth, shape.main.strickler,
      shape.flood.strickler, shape.root_slope * shape.root_slope, parameters.length,
      parameters.area, layout.q_min, layout.q_max, layout.intervals + 1, layout.subintervals,
      table.sub_channel_count(), table.storage_cells() + layout.subintervals);
}

/// The last column holds the share of the flood plains, despite its heading.
std::string TableLines(const Channel& channel) {
  std::string text = fmt::format(
      "{0}\n"
      "  #    q      q       Q     dm    df     v      vm     vf     t   delta   Qm/Q \n"
      "     [mm]  l/s/km2 [m^3/s]  [m]   [m]   [m/s]  [m/s]  [m/s]  [h]  [Int]   [1/1]\n"
      "{0}\n",
      std::string(79, '-'));
  int number = 0;
  // 1 l/s/km² is 10⁻⁹ m/s, or 0.0036 mm/h.
  for (const WqRow& row : channel.table().rows()) {
    const UniformFlow& flow = row.flow;
    // The second column is in mm per step, the unit that WqTable::FindRow takes: 100 l/s/km² are
    // 0.36 mm in a step of 60 minutes and 0.09 mm in one of 15. The delay is that of one
    // sub-channel, the travel time that of the whole channel.
    text += fmt::format(
        "{:3}  {:5.3f} {:6.1f} {:7.2f}  {:5.2f} {:5.2f} {:5.2f}  {:5.2f}  {:5.2f}  {:5.2f}  {:3}   "
        "{:5.3f}\n",
        ++number, row.specific_discharge * 0.0036 * channel.scale().step_minutes / 60,
        row.specific_discharge, flow.main.discharge + flow.flood.discharge, flow.main.depth,
        flow.flood.depth, flow.Velocity(), flow.main.velocity, flow.flood.velocity, row.travel_time,
        row.delay, row.flood_share);
  }
  return text;
}

}  // namespace

void WriteWqTable(const std::string& path, const Channel& channel, std::string_view source,
                  int outlet_code, std::ostream& out) {
  const WriteStatus status = WriteFile(
      path,
      fmt::format(
          "waterlevel-discharge-table for the channel of {} to the outlet of subbasin {}\n{}{}",
          source, outlet_code, ParameterLines(channel), TableLines(channel)));
  if (status == WriteStatus::kWritten) return;
  const std::string message =
      fmt::format("error opening file {} (check user rights or disk space)\n", path);
  // Only a file that could not be opened lets the run go on without its table; any other failure
  // throws with the same text.
  if (status != WriteStatus::kNotOpened) throw ModelError(ExitCode::kFileAccess, message);
  out << message;
}

}  // namespace zoravi
