#include "meteo/methods/method.h"

#include "meteo/methods/blend.h"
#include "meteo/methods/inverse_distance.h"
#include "meteo/methods/listed_grids.h"
#include "meteo/methods/regression.h"
#include "meteo/methods/thiessen.h"

namespace zoravi {

std::unique_ptr<Method> MakeMethod(const MethodContext& context) {
  using enum InterpolationMethod;
  switch (context.settings.method) {
    case kInverseDistance:
      return std::make_unique<InverseDistanceMethod>(context, "bei x=");
    case kRegression:
      return std::make_unique<RegressionMethod>(context);
    case kInverseDistanceAndRegression:
      return std::make_unique<BlendMethod>(context);
    case kThiessen:
      return std::make_unique<ThiessenMethod>(context);
    case kBilinear:
    case kBilinearWithGradients:
    case kSpline:
    case kSplineWithGradients:
      Fail(ExitCode::kBadInterpolationMethod, "methods 5 to 8 are not available\n");
    case kListedGrids:
      break;
  }
  return std::make_unique<ListedGridsMethod>(context);
}

}  // namespace zoravi
