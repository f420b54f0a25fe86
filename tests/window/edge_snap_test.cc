// Edge snapping against a work area with a task bar at the bottom or on the
// left: the 20-pixel pull, the edges that cannot be passed, and windows too
// large for the work area.
#include "window/edge_snap.h"

#include <gtest/gtest.h>

namespace shifrodel {
namespace {

TEST(EdgeSnap, PullsToEdgesAndKeepsInside) {
  const TRect screen{0, 0, 1024, 728};  // a task bar 40 pixels high at the bottom
  const TRect left_bar{100, 0, 924, 768};
  const struct {
    const char* name;
    TRect work;
    TRect window;
    TPoint placed;
  } cases[] = {
      {"15 from the left", screen, {15, 300, 418, 395}, {0, 300}},
      {"20 from the left", screen, {20, 300, 418, 395}, {0, 300}},
      {"21 from the left", screen, {21, 300, 418, 395}, {21, 300}},
      {"20 from the right", screen, {586, 300, 418, 395}, {606, 300}},
      {"21 from the right", screen, {585, 300, 418, 395}, {585, 300}},
      {"near the top", screen, {300, 12, 418, 395}, {300, 0}},
      {"over the task bar", screen, {300, 500, 418, 395}, {300, 333}},
      {"far outside", screen, {-5000, -5000, 418, 395}, {0, 0}},
      {"wider than the work area", screen, {100, 100, 1100, 395}, {-76, 100}},
      {"taller than the work area", screen, {100, 100, 418, 800}, {100, -72}},
      {"task bar on the left", left_bar, {110, 300, 418, 395}, {100, 300}},
      {"left of a task bar on the left", left_bar, {40, 300, 418, 395}, {100, 300}},
  };
  for (const auto& c : cases) {
    const TPoint placed = SnapToWorkArea(c.window, c.work);
    EXPECT_EQ(placed.x, c.placed.x) << c.name;
    EXPECT_EQ(placed.y, c.placed.y) << c.name;
  }
}

}  // namespace
}  // namespace shifrodel
