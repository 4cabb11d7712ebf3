// The plain form of a filled diagonal thick segment's band: every line of the band
// drawn by the world line routine, one after the other, as the drawing rules give them.
// The model that the band's fast paths are compared with.
#pragma once
#include <cstdint>

#include <doz/curves/thick_segments.h>
#include <doz/data/driver.h>
#include <doz/lines/world_lines.h>

namespace doz::testing {

// Square ends; width in world units. Leaves CurrentPoint at (x2, y2).
inline void plain_band(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int w) {
  auto w16 = [](int v) { return static_cast<std::int16_t>(v); };
  const int h45 = curves::diagonal_half_offset(w | 1);
  const int dx = w16(x2 - x1), dy = w16(y2 - y1);  // the end may wrap around, the direction not
  int u = dy > 0 ? h45 : -h45, v = dx < 0 ? h45 : -h45;
  const int sx = -((u > 0) - (u < 0)), sy = -((v > 0) - (v < 0));
  do {
    lines::line(d, w16(x1 - u), w16(y1 - v - sy), w16(x2 - u - sx), w16(y2 - v));
    lines::line(d, w16(x1 - u), w16(y1 - v), w16(x2 - u), w16(y2 - v));
    lines::line(d, w16(x1 + u + sx), w16(y1 + v), w16(x2 + u), w16(y2 + v + sy));
    lines::line(d, w16(x1 + u), w16(y1 + v), w16(x2 + u), w16(y2 + v));
    u += sx;
    v += sy;
  } while (v != 0);
  lines::line(d, x1, y1, x2, y2);
  d.state.current = {x2, y2};
}

}  // namespace doz::testing
