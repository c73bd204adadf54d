#include "config/landuse/root_zone.h"

#include <gmock/gmock.h>

#include <array>

namespace zoravi::test {
namespace {

TEST(RootZone, FollowsTheRootDepth) {
  using Storages = std::array<float, 5>;  // in the order of RootZone
  const struct {
    float old_depth, new_depth;
    Storages before, after;
  } cases[] = {{1, 0.5, {100, 0.6F, 0.9F, 0, 1}, {50, 0.6F, 0.8F, 50, 0.6F}},
               {1, 0.5, {100, 0.6F, 1, 50, 0.2F}, {50, 0.6F, 1, 100, 0.4F}},
               {0.5, 0.6F, {100, 0.8F, 0.4F, 30, 0.5}, {120, 0.75, 0.5, 10, 0.5}},
               {0.5, 0.75, {100, 0.8F, 0.4F, 20, 0.5}, {150, 0.8F, 0.6F, 0, 1}},
               {0.7F, 0.7F, {100, 0.8F, 0.4F, 20, 0.5}, {100, 0.8F, 0.4F, 20, 0.5}},
               {0.5, 0.75, {0, 0.8F, 0.4F, 0, 1}, {0, 0.8F, 0.4F, 0, 1}}};
  for (const auto& c : cases) {
    Storages s = c.before;
    Rebalance({s[0], s[1], s[2], s[3], s[4]}, c.old_depth, c.new_depth);
    EXPECT_THAT(s, testing::Pointwise(testing::FloatNear(2e-5F), c.after));
  }
}

// By hand: 50 mm shrink to 8.33 mm, and (25 × 0.7 + 41.67 × 0.3) / (25 + 41.67) = 0.45; 110 mm grow
// to 146.67 mm with no inactive zone, and ((0.3 - 1) × 110 + 146.67) / 146.67 = 0.475.
TEST(RootZone, RoundsTheMixedMoisturesAsTheyAreSummed) {
  float capacity = 50, moisture = 0.3F, share = 1, inactive = 25, inactive_moisture = 0.7F;
  Rebalance({capacity, moisture, share, inactive, inactive_moisture}, 1.5, 0.25);
  EXPECT_EQ(inactive_moisture, 0.45F);

  capacity = 110, moisture = 0.3F, inactive = 0, inactive_moisture = 0.5;
  Rebalance({capacity, moisture, share, inactive, inactive_moisture}, 0.75, 1);
  EXPECT_EQ(moisture, 0.475F);
}

}  // namespace
}  // namespace zoravi::test
