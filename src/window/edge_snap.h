// Edge snapping: a window that comes within 20 pixels of an edge of the
// screen's work area sticks to it, and it is never placed past an edge.
// Positions and sizes are those of the window's outer frame.
#ifndef SHIFRODEL_WINDOW_EDGE_SNAP_H_
#define SHIFRODEL_WINDOW_EDGE_SNAP_H_

namespace shifrodel {

inline constexpr int kSnapDistance = 20;

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle by its top-left corner and its size.
struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The top-left corner for a window proposed at `window` within `work_area`.
// Its size never changes; a window wider or taller than the work area ends
// flush with the right or bottom edge.
TPoint SnapToWorkArea(const TRect& window, const TRect& work_area);

}  // namespace shifrodel

#endif  // SHIFRODEL_WINDOW_EDGE_SNAP_H_
