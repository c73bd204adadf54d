#pragma once

#include "framework/base/date.h"
#include "framework/grid/matrix.h"

namespace zoravi {

/// The albedo that the top land-use layer has without snow on the date of a step, for every valid
/// cell. A step begins it outside any parallel walk, and then renews each row in its own walk,
/// before it reads that row.
class LanduseAlbedo {
 public:
  virtual ~LanduseAlbedo() = default;

  virtual void Begin(const ModelDate& date) = 0;
  /// Writes only that row.
  virtual void RenewRow(int row) = 0;
  /// A row holds the values of the step once the step has renewed it.
  virtual const Grid& grid() const = 0;
};

}  // namespace zoravi
