/*
 * Turns the method chosen in the settings into the object that carries it out, which the caller
 * then owns.
 */
#include "meteo/methods/method.h"

#include "meteo/methods/bilinear.h"
#include "meteo/methods/blend.h"
#include "meteo/methods/inverse_distance.h"
#include "meteo/methods/listed_grids.h"
#include "meteo/methods/regression.h"
#include "meteo/methods/spline.h"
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
      return std::make_unique<BilinearMethod>(context);
    // Both variants share one class, which asks the settings itself whether to use gradients.
    case kSpline:
    case kSplineWithGradients:
      return std::make_unique<SplineMethod>(context);
    // Leaving the switch leads to the listed grids, so a value that matches no case ends there
    // too.
    case kListedGrids:
      break;
  }
  return std::make_unique<ListedGridsMethod>(context);
}

}  // namespace zoravi
