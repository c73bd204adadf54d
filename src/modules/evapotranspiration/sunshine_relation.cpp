/*
 * Turns two sets of cubic coefficients into a relation between relative radiation and sunshine.
 * The radiation coefficients are checked first, then the sunshine cubic must have a term beyond
 * the constant, and last its threshold is sought between 0 and 1. Fail must not return, since the
 * code after each check relies on its having passed.
 */
#include "modules/evapotranspiration/sunshine_relation.h"

#include <cmath>
#include <optional>
#include <string>

#include "framework/base/error.h"
#include "modules/evapotranspiration/quadratic.h"

namespace zoravi {
namespace {

void CheckRadiationCoefficients(const Cubic& a) {
  if (a[0] < 0.05F || a[0] > 0.5F) {
    Fail(ExitCode::kBadParameter,
         "Anteil diffuser Strahlung an max. moegl. Strahlung ist mit {:g} zu {} (0.05 ... 0.5)\n",
         a[0], a[0] < 0.05F ? "klein" : "gross");
  }
  const float sum = a[0] + a[1] + a[2] + a[3];
  // With full sunshine the relative radiation equals this sum, so it has to be 1, give or take
  // 0.01 for rounding.
  if (std::abs(sum - 1) > 0.01) {
    Fail(ExitCode::kBadParameter,
         "die Koeffizienten fuer die Modellierung der Globalstrahlung muessen in ihrer Summe 1 "
         "ergeben\n derzeitige Summe: {:g} + {:g} + {:g} + {:g} = {:g}\n",
         a[0], a[1], a[2], a[3], sum);
  }
}

std::optional<float> IfShare(float x) { return x >= 0 && x <= 1 ? std::optional(x) : std::nullopt; }

// The upper root wins if it lies in 0 to 1, otherwise the lower one is tried: 4.64 and 0.243 give
// 0.243.
std::optional<float> LargestShare(const QuadraticRoots& roots) {
  if (roots.count == 0) return std::nullopt;
  return IfShare(roots.upper) ? roots.upper : IfShare(roots.lower);
}

/// The turning point of a cubic, and the root of a polynomial of lower degree.
std::optional<float> FindThreshold(const Cubic& cs) {
  // The derivative divided by 3 * cs[3] leaves x² + px + q. For 0.072, -0.808, 1.749, -0.239 that
  // is p = -4.879 and q = 1.127, with roots 4.64 and 0.243.
  if (cs[3] != 0) return LargestShare(SolveQuadratic(2 * cs[2] / (3 * cs[3]), cs[1] / (3 * cs[3])));
  if (cs[2] != 0) return LargestShare(SolveQuadratic(cs[1] / cs[2], cs[0] / cs[2]));
  // Here cs[1] is not 0, because MakeSunshineRelation has refused a cubic with a constant alone.
  // For -0.25 and 1.25 the root is 0.2.
  return IfShare(-cs[0] / cs[1]);
}

std::string Listed(const Cubic& cs) {
  return fmt::format("CS[0]={:g}, CS[1]={:g}, CS[2]={:g}, CS[3]={:g}", cs[0], cs[1], cs[2], cs[3]);
}

}  // namespace

SunshineRelation MakeSunshineRelation(const Cubic& radiation, const Cubic& sunshine) {
  CheckRadiationCoefficients(radiation);
  // Must come before FindThreshold, whose linear case divides by sunshine[1].
  if (sunshine[1] == 0 && sunshine[2] == 0 && sunshine[3] == 0) {
    Fail(ExitCode::kBadParameter,
         "Die Koeffizienten zur SSD-Modellierung sind unsinnig!\n"
         "Es muss mindestens eine lineare Beziehung hergestellt werden\n"
         "zwischen der relativen Strahlung und der Sonnenscheindauer\n{}\n\n",
         Listed(sunshine));
  }
  const std::optional<float> threshold = FindThreshold(sunshine);
  if (!threshold) {
    Fail(ExitCode::kBadParameter,
         "\n----------------------------!! Fehler !! -----------------------\n"
         "Die Koeffizienten zur SSD-Modellierung sind unsinnig!\n"
         "Es wurde keine Nullstelle zwischen 0 und 1 gefunden!\n{}\n\n"
         "Besser (z.B.): CS[0]=0.072, CS[1]=-0.808, CS[2]=1.749, CS[3]=-0.239\n\n"
         "----------------------------------------------------------------",
         Listed(sunshine));
  }
  return {.radiation = radiation, .sunshine = sunshine, .threshold = *threshold};
}

}  // namespace zoravi
