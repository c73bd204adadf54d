#pragma once

#include <optional>
#include <span>

#include "framework/input/table_file_reader.h"
#include "routing/channel/channel.h"
#include "routing/descriptions/description.h"

namespace zoravi {

/// Water that reaches a subbasin from elsewhere, through a channel of its own: a constant, a series
/// from a file, or what an abstraction of another subbasin takes.
class Inflow {
 public:
  /// A file is opened on the row of `start`.
  Inflow(const InflowDescription& description, const TableLayout& layout, float step_minutes,
         const ModelDate& start);

  /// Takes the discharge of the step from the file, if there is one.
  void ReadStep(const ModelDate& date);
  /// Sets the discharge in m³/s, which holds until it is set again.
  void Feed(float discharge) { discharge_ = discharge; }
  /// Gives what leaves the channel in this step, in mm over its catchment.
  void Route(std::span<float> outflow);

  int number() const { return description_.number; }
  bool IsInternal() const { return description_.mode == InflowMode::kInternal; }
  const Channel& channel() const { return channel_; }
  Channel& channel() { return channel_; }

 private:
  void OpenSeries(const ModelDate& start);
  void SkipToStartLine();
  void ReadRow(const ModelDate& date);
  float SeriesValue() const;

  InflowDescription description_;
  Channel channel_;
  std::optional<TableFileReader> series_;
  float discharge_;  // m³/s
};

}  // namespace zoravi
