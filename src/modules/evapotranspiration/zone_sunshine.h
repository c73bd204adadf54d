#pragma once

#include <vector>

#include "framework/grid/zones.h"

namespace zoravi {

/// Carries the cloudiness of each zone's last day into the night, when no sunshine tells of it.
class ZoneSunshine {
 public:
  /// `map` must outlive the object.
  explicit ZoneSunshine(const ZoneMap& map) : step_(map), zones_(map.zone_count()) {}

  /// Takes the sunshine of a row in a step by day, from the parallel walk.
  void SumRow(int row, const float* sunshine) { step_.SumRow(row, sunshine); }
  /// Ends such a step.
  void AddStep() {
    auto zone = zones_.begin();
    for (const ZoneTotal& total : step_.Collect()) {
      zone->sum += total.sum;
      zone->weight += total.weight;
      ++zone;
    }
  }
  /// Turns the steps that were added, if there are any, into the new means.
  void EndDay() {
    for (Zone& zone : zones_) {
      if (zone.weight > 0) zone = {.mean = zone.sum / zone.weight};
    }
  }

  /// The relative sunshine duration of the last day; 0.5 before the first.
  double Mean(int zone) const { return zones_[zone].mean; }

 private:
  struct Zone {
    double mean = 0.5;
    double sum = 0;
    double weight = 0;
  };

  ZoneSums step_;
  std::vector<Zone> zones_;
};

}  // namespace zoravi
