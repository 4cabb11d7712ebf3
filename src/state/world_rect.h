// The world rectangle of clear_rect, fill_rect and invert_rect: cut at the clip window,
// mapped through the zoom table and screen offset, and handed to the raster layer's
// screen rectangle with one combining step, all in line so that a small rectangle costs
// little more than the call. Used by world_rect.cpp, raster_mode_ops.cpp, the
// dispatcher's single-point fill_rect and the real image's fill_rect
// (dos16/world_fill.cpp).
#pragma once
#include <algorithm>
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/display.h>
#include "raster/pixels.h"
#include "raster/span_fill.h"
#include "state/mapping.h"

namespace doz::state {

// Offset of a low edge from the window's low edge: 0 for an edge at or beyond it, so an
// edge far outside (more than 32,767 units) does not wrap to a large index.
inline std::uint16_t low_index(std::int16_t v, std::int16_t edge) {
  return v > edge ? static_cast<std::uint16_t>(v - edge) : std::uint16_t{0};
}

// Window indexes (left, right, top, bottom, after the zoom) moved by the screen offset
// and filled.
template <class Op>
[[gnu::always_inline]] inline void fill_mapped(Driver& d, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                               std::uint16_t e) {
  const Point o = d.state.offset;
  const auto left = static_cast<std::int16_t>(a + o.x), right = static_cast<std::int16_t>(b + o.x);
  const auto top = static_cast<std::int16_t>(c + o.y), bottom = static_cast<std::int16_t>(e + o.y);
  // Mostly the mapped rectangle lies on the screen: one test of its four edges.
  const bool on_screen = static_cast<std::uint16_t>(left) <= static_cast<std::uint16_t>(right) &&
                         static_cast<std::uint16_t>(right) <= raster::kLastColumn &&
                         static_cast<std::uint16_t>(top) <= static_cast<std::uint16_t>(bottom) &&
                         static_cast<std::uint16_t>(bottom) <= raster::kLastAddressableRow;
  if (on_screen) raster::fill_screen_rect<Op>(d, left, top, right, bottom);
  else raster::fill_cut_to_screen<Op>(d, left, top, right, bottom);
}

// The window cut, the zoom and the screen cut of a world rectangle, and its fill.
template <class Op>
[[gnu::always_inline]] inline void world_rect_cut(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                                  std::int16_t y2) {
  const ClipWindow& w = d.state.window;
  if (x1 > x2 || x1 > w.xmax || x2 < w.xmin) return;
  std::uint16_t a = low_index(x1, w.xmin), b = static_cast<std::uint16_t>(std::min(x2, w.xmax) - w.xmin);
  if (y1 > y2 || y1 > w.ymax || y2 < w.ymin) return;
  std::uint16_t c = low_index(y1, w.ymin), e = static_cast<std::uint16_t>(std::min(y2, w.ymax) - w.ymin);
  if (d.state.zoom != 1) {
    a = zoom_lookup(d, a);
    b = zoom_lookup(d, b);
    c = zoom_lookup(d, c);
    e = zoom_lookup(d, e);
  }
  fill_mapped<Op>(d, a, b, c, e);
}

// The pixel of a world point at zoom 1, combined by Op when the point is inside the
// window and its pixel on the screen: the one pixel the rectangle cut would set for a
// rectangle of that single point.
template <class Op>
[[gnu::always_inline]] inline void world_point(Driver& d, std::int16_t x, std::int16_t y) {
  const ClipWindow& w = d.state.window;
  if (x < w.xmin || x > w.xmax || y < w.ymin || y > w.ymax) return;
  // The 16-bit column and row, as unsigned values, worked out in full-width arithmetic
  // (on the screen it cannot wrap): 16-bit steps would cost the processor more than the
  // wider ones. The pixel itself is the raster layer's.
  const std::uint32_t column = static_cast<std::uint16_t>(std::int32_t{x} - w.xmin + d.state.offset.x);
  const std::uint32_t row = static_cast<std::uint16_t>(std::int32_t{y} - w.ymin + d.state.offset.y);
  if (column > raster::kLastColumn || row > raster::kLastAddressableRow) return;
  raster::combine_pixel<Op>(d, column, row);
}

// A single world point at zoom 1, a host's dot, by world_point, found without the cut and
// the four edges. False, with nothing done, for any other rectangle or zoom.
template <class Op>
[[gnu::always_inline]] inline bool world_dot(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                             std::int16_t y2) {
  if (x1 != x2 || y1 != y2 || d.state.zoom != 1) return false;
  world_point<Op>(d, x1, y1);
  return true;
}

// world_rect_cut as a routine of its own, for the host's world_rect.
template <class Op>
[[gnu::noinline]] void world_rect_cut_call(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                           std::int16_t y2) {
  world_rect_cut<Op>(d, x1, y1, x2, y2);
}

// On the host a dot takes world_dot, with no registers to save for the cut's path, which
// is a routine of its own there; the real image has one routine, to save code.
template <class Op>
void world_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if constexpr (platform::kRoomForFastPaths) {
    if (world_dot<Op>(d, x1, y1, x2, y2)) return;
    world_rect_cut_call<Op>(d, x1, y1, x2, y2);
  } else {
    world_rect_cut<Op>(d, x1, y1, x2, y2);
  }
}

}  // namespace doz::state
