#pragma once

#include <cmath>

namespace zoravi {

/// The real roots, of which there are `count`; both are 0 when there is none.
struct QuadraticRoots {
  int count = 0;
  float lower = 0;
  float upper = 0;
};

/// Solves x² + p x + q = 0.
inline QuadraticRoots SolveQuadratic(float p, float q) {
  const float discriminant = p * p / 4 - q;
  if (!(discriminant >= 0)) return {};
  const float distance = std::sqrt(discriminant);
  return {
      .count = discriminant > 0 ? 2 : 1, .lower = -p / 2 - distance, .upper = -p / 2 + distance};
}

}  // namespace zoravi
