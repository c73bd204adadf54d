#pragma once

#include <optional>
#include <vector>

#include "framework/grid/walk.h"
#include "framework/grid/zones.h"
#include "meteo/methods/inverse_distance.h"

namespace zoravi {

/// Bilinear interpolation between the four stations of a mesh that surround a cell; where one of
/// them is absent or has a gap, inverse distance weighting. The values of a second station file are
/// gradients: they are interpolated alike, multiplied by the elevation and added.
class BilinearMethod final : public Method {
 public:
  explicit BilinearMethod(const MethodContext& context);

  void InterpolateRow(int row, float* values) override;
  float InterpolateAt(const Locality& locality) const override;

 private:
  struct Corners {
    int north_east, north_west, south_west, south_east;
  };
  /// A station file and what stands in for its corners.
  struct Field {
    const StationFile& file;
    InverseDistance fallback;
  };

  void ChooseLookupStations();
  std::optional<Corners> FindCorners(int station, MeshStep east_or_west,
                                     MeshStep north_or_south) const;
  int QuadrantOf(Cell cell) const;
  bool CanUse(const Field& field, int quadrant) const;
  float Between(const Corners& corners, const Field& field, Position position) const;
  void InterpolateSpan(const Field& field, int row, const ZoneSpan& span, float* values) const;

  MethodContext context_;
  std::vector<Field> fields_;
  // The cells on one side of their nearest station, its quadrant, share their corners.
  std::vector<std::optional<Corners>> corners_;  // four for each station, then one for none
  ZoneMap quadrants_;
  PerThread<std::vector<float>> gradient_row_;
};

}  // namespace zoravi
