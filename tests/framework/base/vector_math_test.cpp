/*
 * Compares Exp and Log with the standard library, measuring the difference in units in the last
 * place.
 */
#include "framework/base/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoravi::test {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double UnitsInLastPlace(double value, double expected) {
  const double size = std::abs(expected);
  // The unit is the gap to the next larger double, which is above zero even for an expected 0.
  return std::abs(value - expected) / (std::nextafter(size, kInfinity) - size);
}

TEST(VectorMath, ExpFollowsTheStandardLibraryOverTheWholeRange) {
  // The range starts where results underflow to 0 and ends just under the overflow limit.
  for (double x = -750; x < 709.78; x += 0.00731) {
    ASSERT_LE(UnitsInLastPlace(Exp(x), std::exp(x)), 1) << x;
  }
  EXPECT_EQ(Exp(0), 1);
  for (const double x : {709.79, 1e30, kInfinity}) EXPECT_EQ(Exp(x), kInfinity) << x;
  for (const double x : {-1e30, -kInfinity}) EXPECT_EQ(Exp(x), 0) << x;
  EXPECT_TRUE(std::isnan(Exp(std::nan(""))));
}

TEST(VectorMath, LogFollowsTheStandardLibraryOverTheWholeRange) {
  // Steps are finer around 1, where the logarithm passes through zero.
  for (double x = 1e-307; x<1e308; x *= x> 0.1 && x < 10 ? 1.0001 : 1.013) {
    ASSERT_LE(UnitsInLastPlace(Log(x), std::log(x)), 2) << x;
  }
  EXPECT_EQ(Log(1), 0);
}

}  // namespace
}  // namespace zoravi::test
