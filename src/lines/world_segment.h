// A world segment already clipped into the window, mapped to screen pixels, and drawn.
// Shared by the solid and the dashed world lines and by the curves' inside paths.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/display.h>
#include <doz/data/draw_state.h>
#include "lines/screen_line.h"
#include "state/mapping.h"

namespace doz::lines {

struct ScreenSegment {
  std::int16_t x1, y1, x2, y2;  // screen pixels
  bool single_pixel() const { return x1 == x2 && y1 == y2; }
  friend constexpr bool operator==(ScreenSegment, ScreenSegment) = default;
};

// map_segment above zoom 1 on the host: every coordinate through the zoom table, which
// the host has in line. Out of line, so that the zoom-1 path of the lines stays small.
ScreenSegment map_zoomed(const Driver& d, state::Point p1, state::Point p2);

// Both points must lie in the ClipWindow.
inline ScreenSegment map_segment(const Driver& d, state::Point p1, state::Point p2) {
  // Zoom 1, the common case, tested once for the four coordinates.
  if (d.state.zoom == 1) {
    const state::ClipWindow& w = d.state.window;
    const state::Point o = d.state.offset;
    return {static_cast<std::int16_t>(p1.x - w.xmin + o.x), static_cast<std::int16_t>(p1.y - w.ymin + o.y),
            static_cast<std::int16_t>(p2.x - w.xmin + o.x), static_cast<std::int16_t>(p2.y - w.ymin + o.y)};
  }
  if constexpr (platform::kRoomForFastPaths) return map_zoomed(d, p1, p2);
  return {state::map_column(d, p1.x), state::map_row(d, p1.y), state::map_column(d, p2.x),
          state::map_row(d, p2.y)};
}

// The point lies in the window or on its edge.
constexpr bool inside(const state::ClipWindow& w, state::Point p) {
  return p.x >= w.xmin && p.x <= w.xmax && p.y >= w.ymin && p.y <= w.ymax;
}

// The part of the world segment p1-p2 inside the window, by the rules of line_rel: an
// axis-parallel segment clamped, any other clipped. False when nothing of it is inside.
bool visible_part(const state::ClipWindow& w, state::Point& p1, state::Point& p2);

// CurrentPoint + (dx, dy), both coordinates wrapping at 16 bits.
inline state::Point offset_point(state::Point p, std::int16_t dx, std::int16_t dy) {
  return {static_cast<std::int16_t>(p.x + dx), static_cast<std::int16_t>(p.y + dy)};
}

// The drawing step of line_rel for a segment with both ends in the window: mapped and
// drawn by screen_line, which takes the ends of horizontal and vertical lines in either
// order and draws a single pixel as a span of one, the bit plot_pixel would set under
// the same write mode. CurrentPoint is not touched. The curves call it for lines they
// have already found inside the window.
inline void draw_mapped(Driver& d, ScreenSegment s) { screen_line(d, s.x1, s.y1, s.x2, s.y2); }
inline void draw_inside(Driver& d, state::Point p1, state::Point p2) { draw_mapped(d, map_segment(d, p1, p2)); }

}  // namespace doz::lines
