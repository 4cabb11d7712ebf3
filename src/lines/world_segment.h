// A world segment already clipped into the window, mapped to screen pixels. Shared by
// the solid and the dashed world lines.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/state/draw_state.h>
#include "state/mapping.h"

namespace doz::lines {

struct ScreenSegment {
  std::int16_t x1, y1, x2, y2;  // screen pixels
  bool single_pixel() const { return x1 == x2 && y1 == y2; }
};

// Both points must lie in the ClipWindow.
inline ScreenSegment map_segment(const Driver& d, state::Point p1, state::Point p2) {
  return {state::map_column(d, p1.x), state::map_row(d, p1.y), state::map_column(d, p2.x),
          state::map_row(d, p2.y)};
}

// CurrentPoint + (dx, dy), both coordinates wrapping at 16 bits.
inline state::Point offset_point(state::Point p, std::int16_t dx, std::int16_t dy) {
  return {static_cast<std::int16_t>(p.x + dx), static_cast<std::int16_t>(p.y + dy)};
}

}  // namespace doz::lines
