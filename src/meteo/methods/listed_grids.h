#pragma once

#include "meteo/methods/method.h"

namespace zoravi {

/// Takes the grid that the list names for the step as it is.
class ListedGridsMethod final : public Method {
 public:
  explicit ListedGridsMethod(const MethodContext& context) : context_(context) {}

  void BeginStep() override;
  void InterpolateRow(int row, float* values) override;
  void EndStep() override { grid_ = {}; }
  /// There are no stations to ask.
  float InterpolateAt(const Locality&) const override { return context_.settings.bound.missing(); }

 private:
  MethodContext context_;
  Grid grid_;
};

}  // namespace zoravi
