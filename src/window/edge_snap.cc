// Edge snapping as plain arithmetic on rectangles in the work area's own
// coordinates, apart from any window, so that the rule is tested without a
// screen.
#include "window/edge_snap.h"

namespace shifrodel {

TPoint SnapToWorkArea(const TRect& window, const TRect& work_area) {
  // Edges as the system counts them: right and bottom just outside.
  const int left = work_area.left;
  const int top = work_area.top;
  const int right = work_area.left + work_area.width;
  const int bottom = work_area.top + work_area.height;
  const int w = window.width;
  const int h = window.height;
  int x = window.left;
  int y = window.top;

  if (x <= left + kSnapDistance) x = left;
  if (x + w >= right - kSnapDistance) x = right - w;
  if (y <= top + kSnapDistance) y = top;
  if (y + h >= bottom - kSnapDistance) y = bottom - h;

  if (x < left) x = left;
  if (x + w > right) x = right - w;
  if (y < top) y = top;
  if (y + h > bottom) y = bottom - h;
  return {x, y};
}

}  // namespace shifrodel
