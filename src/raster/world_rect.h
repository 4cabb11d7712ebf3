// The world rectangle of clear_rect, fill_rect and invert_rect: cut at the clip window,
// mapped through the zoom table and screen offset, cut to the screen and filled with
// one combining step, all in line so that a small rectangle costs little more than the
// call. Used by rectangles.cpp and the write-mode instantiations of mode_ops.cpp.
#pragma once
#include <algorithm>
#include <cstdint>

#include <doz/data/driver.h>
#include "raster/span_fill.h"

namespace doz::raster {

// Maps the four window indexes (left, right, top, bottom) through the zoom table.
void zoom_indexes(const Driver& d, std::uint16_t (&v)[4]);

// Offset of a low edge from the window's low edge: 0 for an edge at or beyond it, so an
// edge far outside (more than 32,767 units) does not wrap to a large index.
inline std::uint16_t low_index(std::int16_t v, std::int16_t edge) {
  return v > edge ? static_cast<std::uint16_t>(v - edge) : std::uint16_t{0};
}

template <class Op>
void world_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const state::ClipWindow& w = d.state.window;
  if (x1 > x2 || x1 > w.xmax || x2 < w.xmin) return;
  if (y1 > y2 || y1 > w.ymax || y2 < w.ymin) return;
  std::uint16_t v[4] = {low_index(x1, w.xmin), static_cast<std::uint16_t>(std::min(x2, w.xmax) - w.xmin),
                        low_index(y1, w.ymin), static_cast<std::uint16_t>(std::min(y2, w.ymax) - w.ymin)};
  if (d.state.zoom != 1) zoom_indexes(d, v);
  const state::Point o = d.state.offset;
  auto left = static_cast<std::int16_t>(v[0] + o.x), right = static_cast<std::int16_t>(v[1] + o.x);
  auto top = static_cast<std::int16_t>(v[2] + o.y), bottom = static_cast<std::int16_t>(v[3] + o.y);
  // Mostly the mapped rectangle lies on the screen: one test of its four edges.
  const bool on_screen = static_cast<std::uint16_t>(left) <= static_cast<std::uint16_t>(right) &&
                         static_cast<std::uint16_t>(right) <= kLastColumn &&
                         static_cast<std::uint16_t>(top) <= static_cast<std::uint16_t>(bottom) &&
                         static_cast<std::uint16_t>(bottom) <= 351;
  if (!on_screen && !clip_to_screen(left, top, right, bottom)) return;
  if (left == right) {
    // One column, walked down from its first byte.
    std::uint16_t offset = byte_address(left, top);
    const std::uint8_t mask = BitMasks[left & 7];
    for (int n = bottom - top + 1; n > 0; --n) {
      Op::apply(d.fb[offset], mask);
      offset = next_row(offset);
    }
    return;
  }
  if (top == bottom) {
    fill_span<Op>(d.fb + RowTable[static_cast<std::uint16_t>(top)], left, right);
    return;
  }
  fill_rows<Op>(d.fb, left, top, right, bottom);
}

}  // namespace doz::raster
